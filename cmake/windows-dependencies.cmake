# The libraries of the Windows build, from the prefix that
# tools/windows/build-deps.sh makes (TSRY_WINDOWS_DEPS), under the names the
# Linux build gives them, so that the modules' DEPS read the same on both
# systems. Nothing here asks pkg-config: the build machine's own packages
# are for Linux.
if(NOT TSRY_WINDOWS_DEPS OR NOT EXISTS ${TSRY_WINDOWS_DEPS}/.complete)
  message(FATAL_ERROR "TSRY_WINDOWS_DEPS must name the prefix made by "
                      "tools/windows/build-deps.sh (make windows does both)")
endif()
set(deps ${TSRY_WINDOWS_DEPS})
# The prefix's key changes with its content: a new prefix configures anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${deps}/.complete)

function(tsry_prebuilt name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

# Static libraries list what they need after themselves.
tsry_prebuilt(PkgConfig::FREETYPE INCLUDE ${deps}/include/freetype2
  LIBS ${deps}/lib/libfreetype.a ${deps}/lib/libpng16.a ${deps}/lib/libz.a)
tsry_prebuilt(PkgConfig::HARFBUZZ INCLUDE ${deps}/include/harfbuzz
  LIBS ${deps}/lib/libharfbuzz.a PkgConfig::FREETYPE)
tsry_prebuilt(PkgConfig::MD4C INCLUDE ${deps}/include LIBS ${deps}/lib/libmd4c.a)
# md4c's HTML renderer is linked in on Windows; Linux loads it when an
# export first needs it.
tsry_prebuilt(PkgConfig::MD4C_HTML INCLUDE ${deps}/include
  LIBS ${deps}/lib/libmd4c-html.a PkgConfig::MD4C)
tsry_prebuilt(tsry_md4c_html_headers INCLUDE ${deps}/include)
# ICU linked statically everywhere, its data cut down to what the program
# reads (build-deps.sh); U_STATIC_IMPLEMENTATION keeps the headers from
# declaring its functions as DLL imports.
tsry_prebuilt(tsry_icu INCLUDE ${deps}/include
  LIBS ${deps}/lib/libicuuc.a ${deps}/lib/libicudata.a DEFINES U_STATIC_IMPLEMENTATION)
tsry_prebuilt(tsry_tomlpp INCLUDE ${deps}/include DEFINES TOML_HEADER_ONLY=1)

# The Linux desktop's libraries have no Windows counterpart. They stay
# names without content, so a module can list them in its DEPS for its
# Linux sources; its Windows sources cannot use them (their headers are not
# there).
foreach(linux_only PkgConfig::SDL2 PkgConfig::X11 PkgConfig::XCB PkgConfig::GIO
                   PkgConfig::FONTCONFIG tsry_gio_headers tsry_fontconfig_headers)
  tsry_prebuilt(${linux_only})
endforeach()

# GoogleTest as built into the prefix (its CMake package).
find_package(GTest REQUIRED CONFIG PATHS ${deps} NO_DEFAULT_PATH)
