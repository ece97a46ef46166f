# velmora_write_variant_installers(FILE INSTALLERS...): the header that tells velmora-check which dormant
# installers VelmoraDormant.dll runs (the build's VELMORA_MODULES choice), made at configure time.
function(velmora_write_variant_installers file)
  set(installers ${ARGN})
  if(installers)
    list(TRANSFORM installers PREPEND "\"")
    list(TRANSFORM installers APPEND "\"")
    list(JOIN installers ",\n    " entries)
    string(CONCAT body "inline constexpr std::string_view VariantInstallerList[] = {\n    ${entries},\n};\n"
           "inline constexpr std::span<const std::string_view> VariantInstallers{VariantInstallerList};\n")
  else()
    set(body "inline constexpr std::span<const std::string_view> VariantInstallers{};\n")
  endif()
  string(JOIN "" content
    "#pragma once\n"
    "// Made at configure time from VELMORA_MODULES: the dormant installers VelmoraDormant.dll runs after the\n"
    "// live ones, whose sites count like live ones when the checker checks for that file.\n"
    "#include <span>\n#include <string_view>\n\nnamespace gamecheck {\n\n"
    "${body}\n}  // namespace gamecheck\n")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
endfunction()
