# The dormant installers, the editions a player chooses between by the file installed, and the choice of
# those the mod makers' library VelmoraDormant.dll runs.
#
# VELMORA_DORMANT_INSTALLERS is the order of the start-up's installer table (src/host/installers.h): the
# variant runs its chosen installers after the live ones in this order, whatever the order of the list.
set(VELMORA_DORMANT_INSTALLERS
    InstallMultiPageStash ApplyGameRulePatches ApplyClientBytePatches InstallItemTypeRules
    InstallItemUseHandlers InstallValueFloorPatch InstallCustomPackets InstallDamageCapture
    InstallLifeTextRecord InstallLaunchInfo InstallAnimatedImage)

# The table itself is the dormant part of src/host/installers.h; a list that names it otherwise would run
# the variant's installers in another order than the header promises.
set(_installers_file ${CMAKE_CURRENT_LIST_DIR}/../src/host/installers.h)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_installers_file})
endif()
file(READ ${_installers_file} _installers_header)
string(FIND "${_installers_header}" "// Dormant:" _dormant_at)
if(_dormant_at EQUAL -1)
  message(FATAL_ERROR "src/host/installers.h has no \"// Dormant:\" part")
endif()
string(SUBSTRING "${_installers_header}" ${_dormant_at} -1 _dormant_part)
string(REGEX MATCHALL "void [A-Za-z]+\\(\\)" _declared "${_dormant_part}")
list(TRANSFORM _declared REPLACE "void ([A-Za-z]+)\\(\\)" "\\1")
if(NOT _declared STREQUAL VELMORA_DORMANT_INSTALLERS)
  message(FATAL_ERROR "VELMORA_DORMANT_INSTALLERS does not name src/host/installers.h's dormant installers "
                      "in their order: ${_declared}")
endif()

# The editions: each is one library built from the same code, its entry point running these dormant
# installers after the live ones. Velmora.dll runs none. The stash edition carries the multi-page stash,
# the library's own game message that its commands and updates (and the damage reports) travel in, the
# server-side damage capture, and the life globe's texts with the belt counts; the rule patches, the
# item-type rules and the launch panel stay out. A game server loads the same file (README-server.md):
# the server's side of each of these is in it, and nothing else is needed there.
set(VELMORA_EDITIONS Velmora VelmoraStash)
set(VELMORA_EDITION_Velmora "")
set(VELMORA_EDITION_VelmoraStash
    InstallMultiPageStash InstallCustomPackets InstallDamageCapture InstallLifeTextRecord)

set(_default_modules
    "InstallValueFloorPatch;InstallAnimatedImage;InstallLifeTextRecord;InstallCustomPackets;InstallDamageCapture;InstallItemUseHandlers")
# A build folder keeps the list it was first configured with; one that still holds the default it was
# given then (not a list chosen by hand) follows the default as it grows.
if(NOT CMAKE_SCRIPT_MODE_FILE AND DEFINED CACHE{VELMORA_MODULES})
  if(DEFINED CACHE{VELMORA_MODULES_DEFAULT})
    set(_given_default "${VELMORA_MODULES_DEFAULT}")
  else()
    set(_given_default "InstallValueFloorPatch;InstallAnimatedImage;InstallLifeTextRecord;InstallCustomPackets;InstallDamageCapture")
  endif()
  if(VELMORA_MODULES STREQUAL _given_default)
    set_property(CACHE VELMORA_MODULES PROPERTY VALUE "${_default_modules}")
  endif()
endif()
set(VELMORA_MODULES "${_default_modules}"
    CACHE STRING "Dormant installers VelmoraDormant.dll runs after the live ones (a list of names, or all)")
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(VELMORA_MODULES_DEFAULT "${_default_modules}" CACHE INTERNAL "The default VELMORA_MODULES had at the last configuration")
endif()

# velmora_chosen_installers(OUT): the installers that VELMORA_MODULES names, in table order; a name that
# is no dormant installer, or a choice whose messages no dispatcher would take, stops the configuration.
function(velmora_chosen_installers out)
  set(wanted "")
  foreach(name IN LISTS VELMORA_MODULES)
    string(STRIP "${name}" name)
    if(name STREQUAL "")
      continue()
    elseif(name STREQUAL "all")
      list(APPEND wanted ${VELMORA_DORMANT_INSTALLERS})
    elseif(name IN_LIST VELMORA_DORMANT_INSTALLERS)
      list(APPEND wanted ${name})
    else()
      list(JOIN VELMORA_DORMANT_INSTALLERS ", " known)
      message(FATAL_ERROR "VELMORA_MODULES: \"${name}\" is not a dormant installer. Name some of: ${known}; "
                          "or all.")
    endif()
  endforeach()
  if(NOT "InstallCustomPackets" IN_LIST wanted)
    foreach(needs InstallDamageCapture InstallMultiPageStash)
      if(needs IN_LIST wanted)
        message(FATAL_ERROR "VELMORA_MODULES: ${needs} sends its messages through the library's custom game "
                            "message, which only InstallCustomPackets dispatches: add InstallCustomPackets "
                            "to the list, or take ${needs} out.")
      endif()
    endforeach()
  endif()
  set(chosen "")
  foreach(name IN LISTS VELMORA_DORMANT_INSTALLERS)
    if(name IN_LIST wanted)
      list(APPEND chosen ${name})
    endif()
  endforeach()
  set(${out} "${chosen}" PARENT_SCOPE)
endfunction()

# velmora_write_chosen_installers(FILE INSTALLERS...): the header that one library's entry point includes.
function(velmora_write_chosen_installers file)
  set(installers ${ARGN})
  if(installers)
    list(JOIN installers ",\n    " entries)
    string(CONCAT body "inline constexpr Installer ChosenInstallerList[] = {\n    ${entries},\n};\n"
           "inline constexpr std::span<const Installer> ChosenDormantInstallers{ChosenInstallerList};\n")
  else()
    set(body "inline constexpr std::span<const Installer> ChosenDormantInstallers{};\n")
  endif()
  string(JOIN "" content
    "#pragma once\n"
    "// Made at configure time from VELMORA_MODULES: the dormant installers this library runs at process\n"
    "// attach after the live ones, in the order of the installer table.\n"
    "#include <span>\n\n"
    "#include \"host/installers.h\"\n\n"
    "${body}")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
endfunction()
