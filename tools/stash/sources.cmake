# velmora-stash's sources, shared by the Windows build (tools/stash/CMakeLists.txt) and the native one
# (tools/stash/native/CMakeLists.txt): everything but main.cpp.
set(VELMORA_STASH_TOOL_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELMORA_STASH_TOOL_SOURCES
  item_record.cpp stash_file.cpp shared_stash_file.cpp character_file.cpp file_access.cpp generations.cpp commands.cpp)
list(TRANSFORM VELMORA_STASH_TOOL_SOURCES PREPEND ${VELMORA_STASH_TOOL_DIR}/)
set(VELMORA_STASH_TOOL_MAIN ${VELMORA_STASH_TOOL_DIR}/main.cpp)
