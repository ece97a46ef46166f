# The checker's sources, shared by the Windows build (tools/check/CMakeLists.txt) and the native one
# (tools/check/native/CMakeLists.txt): everything but main.cpp, in portable C++ without the Windows API.
set(VELMORA_CHECK_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELMORA_CHECK_SOURCES
  pe_image.cpp pe_exports.cpp pe_imports.cpp pe_version.cpp
  game_files.cpp site_check.cpp plugin_files.cpp folder_check.cpp report_text.cpp text_table.cpp hex_text.cpp)
list(TRANSFORM VELMORA_CHECK_SOURCES PREPEND ${VELMORA_CHECK_DIR}/)
set(VELMORA_CHECK_MAIN ${VELMORA_CHECK_DIR}/main.cpp)
