# velmora_write_variant_installers(FILE VARIANT installers... STASH installers...): the header that tells
# velmora-check which dormant installers the stash edition VelmoraStash.dll and the mod makers' library
# VelmoraDormant.dll (the build's VELMORA_MODULES choice) run, made at configure time.
function(velmora_installer_list_text out name)
  set(installers ${ARGN})
  if(installers)
    list(TRANSFORM installers PREPEND "\"")
    list(TRANSFORM installers APPEND "\"")
    list(JOIN installers ",\n    " entries)
    string(CONCAT body "inline constexpr std::string_view ${name}List[] = {\n    ${entries},\n};\n"
           "inline constexpr std::span<const std::string_view> ${name}{${name}List};\n")
  else()
    set(body "inline constexpr std::span<const std::string_view> ${name}{};\n")
  endif()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

function(velmora_write_variant_installers file)
  cmake_parse_arguments(L "" "" "VARIANT;STASH" ${ARGN})
  velmora_installer_list_text(variant VariantInstallers ${L_VARIANT})
  velmora_installer_list_text(stash StashEditionInstallers ${L_STASH})
  string(JOIN "" content
    "#pragma once\n"
    "// Made at configure time: the dormant installers VelmoraStash.dll (the stash edition) and\n"
    "// VelmoraDormant.dll (VELMORA_MODULES) run after the live ones, whose sites count like live ones when\n"
    "// the checker checks for that file.\n"
    "#include <span>\n#include <string_view>\n\nnamespace gamecheck {\n\n"
    "${stash}\n${variant}\n}  // namespace gamecheck\n")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
endfunction()
