cmake_minimum_required(VERSION 3.25)
# Writes the module-definition file of Velmora.dll: every static member of the classes that touch the
# game is exported under its qualified C++ name ("D2Client::ptPlayerClient", "Library<D2Client>::Offset",
# "Memory::ChangeByte"), so the exported names never depend on the compiler's name mangling.
# Run as: cmake -DNM=... -DCXXFILT=... -DLIBRARY=libvelmora_core.a -DOUTPUT=Velmora.def [-DDLL_NAME=Velmora.dll]
#         -P make_exports.cmake
set(classes "Library<[A-Za-z0-9]+>|D2Client|D2Common|D2Game|D2Gfx|D2Win|D2Lang|D2Net|Fog|Storm|D2Cmp|D2Launch|D2DDraw|D2Direct3D|D2Gdi|D2Glide|TDAgg3|Memory|D2String")

execute_process(COMMAND ${NM} -g --defined-only ${LIBRARY} OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" nm_lines "${nm_out}")
set(symbols "")
set(kinds "")
set(names_in "")
foreach(line IN LISTS nm_lines)
  # "00000000 T __ZN8D2Client4InitEv": i686 symbols carry one leading underscore, stdcall ones "@N" at
  # the end; fastcall ones ("@_ZN8D2Client18D2CleanStatMouseUpEv@0") a leading "@" in place of the
  # underscore.
  if(line MATCHES "^[0-9a-fA-F]+ ([TDBR]) ((__Z|@_Z)[^ ]+)$")
    list(APPEND symbols "${CMAKE_MATCH_2}")
    list(APPEND kinds "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "@[0-9]+$" "" s "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^@" "_" s "${s}")
    string(APPEND names_in "${s}\n")
  endif()
endforeach()

file(WRITE "${OUTPUT}.names" "${names_in}")
execute_process(COMMAND ${CXXFILT} INPUT_FILE "${OUTPUT}.names" OUTPUT_VARIABLE demangled RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "c++filt failed")
endif()
string(REPLACE "\n" ";" demangled "${demangled}")

if(NOT DLL_NAME)
  set(DLL_NAME Velmora.dll)
endif()
set(def "LIBRARY ${DLL_NAME}\nEXPORTS\n")
set(seen "")
list(LENGTH symbols count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET symbols ${i} sym)
    list(GET kinds ${i} kind)
    list(GET demangled ${i} name)
    string(REGEX REPLACE "\\(.*$" "" name "${name}")     # drop the argument list
    if(NOT name MATCHES "^(${classes})::[A-Za-z_][A-Za-z0-9_]*$")
      continue()
    endif()
    if(name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${name}")
    if(sym MATCHES "^@")
      set(internal "${sym}")                             # the linker keeps fastcall names as they are
    else()
      string(SUBSTRING "${sym}" 1 -1 internal)
    endif()
    if(kind STREQUAL "T")
      string(APPEND def "  \"${name}\"=${internal}\n")
    else()
      string(APPEND def "  \"${name}\"=${internal} DATA\n")
    endif()
  endforeach()
endif()

# Only touch the file when it changes, so the DLL is not relinked for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL def)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${def}")
