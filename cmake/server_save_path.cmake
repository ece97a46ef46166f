# velmora_check_server_save_path(PATH): stops the configuration unless PATH can be the game servers' save
# folder: a Windows path from a drive (C:\) or a share (\\server\share), none of the characters Windows
# refuses in a path (" < > | ? *) nor a CMake list separator, and room in the 260-byte path buffer for a
# backslash, a 15-character name and the longest extension (".d2x.backup").
function(velmora_check_server_save_path path)
  string(LENGTH "${path}" length)
  if(NOT path MATCHES "^([A-Za-z]:\\\\|\\\\\\\\[^\\\\/]+[\\\\/])" OR path MATCHES "[\"<>|?*;]" OR length GREATER 232)
    message(FATAL_ERROR "VELMORA_SERVER_SAVE_PATH: \"${path}\" is no Windows folder path: it must begin with a "
                        "drive (C:\\) or a share (\\\\server\\), hold none of \" < > | ? * ; and at most 232 "
                        "characters")
  endif()
endfunction()

# cmake -DPATH=... -P server_save_path.cmake: the check alone (its tests).
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  velmora_check_server_save_path("${PATH}")
  message("accepted: ${PATH}")
endif()
