# Prints the dormant installers VelmoraDormant.dll would run for a choice of VELMORA_MODULES, or stops as
# the configuration does. Run as: cmake -DMODULES=name,name,... -P chosen_installers.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/dormant_modules.cmake)
string(REPLACE "," ";" VELMORA_MODULES "${MODULES}")
velmora_chosen_installers(chosen)
list(JOIN chosen "," text)
message("chosen: ${text}")
