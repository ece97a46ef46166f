# What the native builds of the tools (Linux, the host's compiler; each a project of its own that its tool's
# CMakeLists.txt starts) have in common: the language settings, the warnings, the libraries of the tool's
# sources, and the tests built with the address and undefined-behaviour sanitizers where the compiler has them.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(warnings -Wall -Wextra -Werror)

# velmora_native_library(<name> SOURCES <files...> INCLUDES <folders...>): a static library of the sources,
# its include folders public.
function(velmora_native_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;INCLUDES")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${arg_INCLUDES})
  target_compile_options(${name} PRIVATE ${warnings})
endfunction()

# velmora_native_tests(<program> LIBRARY <name> SOURCES <files...> INCLUDES <folders...> TESTS <files...>):
# the test program of the TESTS with GoogleTest's main, linked with a library of its own of the SOURCES;
# both with the sanitizers where the compiler has them. Without /usr/src/googletest neither is built.
function(velmora_native_tests program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIBRARY" "SOURCES;INCLUDES;TESTS")
  if(NOT EXISTS /usr/src/googletest)
    message(STATUS "no /usr/src/googletest: ${program} is not built")
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=address,undefined)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
  check_cxx_source_compiles("int main() { return 0; }" VELMORA_HAVE_SANITIZERS)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)

  velmora_native_library(${arg_LIBRARY} SOURCES ${arg_SOURCES} INCLUDES ${arg_INCLUDES})
  add_executable(${program} ${arg_TESTS})
  target_link_libraries(${program} PRIVATE ${arg_LIBRARY} gtest_main)
  target_compile_options(${program} PRIVATE ${warnings})
  if(VELMORA_HAVE_SANITIZERS)
    foreach(t ${arg_LIBRARY} ${program})
      target_compile_options(${t} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all)
      target_link_options(${t} PRIVATE -fsanitize=address,undefined)
    endforeach()
  endif()
endfunction()
