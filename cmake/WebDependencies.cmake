# SPDX-License-Identifier: MIT
# The browser build (Emscripten): the libraries scripts/web-build compiled for the web under
# SKY_WEB_PREFIX, the header-only ones from Debian's /usr/include through a folder of links (the
# whole of /usr/include would bring the desktop's C library headers), and what Emscripten has
# built in: OpenGL ES 3.0 as WebGL 2, OpenAL, SDL's threads off, IndexedDB for saved progress.
if(NOT SKY_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DSKY_WEB_PREFIX=<libraries built for the web>; use scripts/web-build")
endif()

set(SKY_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${SKY_WEB_HEADERS})
foreach(dir nlohmann glm fmt spdlog CLI stb)
  if(NOT EXISTS ${SKY_WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${SKY_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

function(sky_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${L_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${L_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}"
    INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
endfunction()

set(P ${SKY_WEB_PREFIX})
sky_web_library(Threads::Threads)  # no threads: the page needs no cross-origin isolation
sky_web_library(SQLite::SQLite3 LIBS ${P}/lib/libsqlite3.a INCLUDES ${P}/include)
sky_web_library(nlohmann_json::nlohmann_json INCLUDES ${SKY_WEB_HEADERS})
sky_web_library(glm::glm INCLUDES ${SKY_WEB_HEADERS})
sky_web_library(fmt::fmt INCLUDES ${SKY_WEB_HEADERS} DEFINES FMT_HEADER_ONLY)
sky_web_library(spdlog::spdlog INCLUDES ${SKY_WEB_HEADERS} LIBS fmt::fmt DEFINES SPDLOG_FMT_EXTERNAL)
sky_web_library(CLI11::CLI11 INCLUDES ${SKY_WEB_HEADERS})
sky_web_library(SDL2::SDL2 LIBS ${P}/lib/libSDL2.a INCLUDES ${P}/include/SDL2)
sky_web_library(PkgConfig::EPOXY OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
sky_web_library(OpenAL::OpenAL OPTIONS -lopenal)
add_library(sky_bullet INTERFACE)
target_include_directories(sky_bullet SYSTEM INTERFACE ${P}/include/bullet)
target_link_libraries(sky_bullet INTERFACE
  ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
# Found by the render area's find_library calls, which look no further once these are set.
set(SKY_IMGUI_LIBRARY ${P}/lib/libimgui.a CACHE FILEPATH "Dear ImGui built for the web")
set(SKY_IMGUI_INCLUDE ${P}/include/imgui CACHE PATH "Dear ImGui's headers")
set(SKY_STB_LIBRARY ${P}/lib/libstb.a CACHE FILEPATH "stb's implementations built for the web")

# The data the page loads: the content folder and the two fonts, at the paths the game reads.
set(SKY_CONTENT_DIR /content)
set(SKY_WEB_FONTS /usr/share/fonts/truetype/dejavu)
set(SKY_WEB_DIR ${PROJECT_SOURCE_DIR}/src/platform/web)
# The Coroutines TS stands in for <coroutine> (platform/core/coroutine.h); clang 14 says so.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728   # bytes; a level needs about 100 MB, growth covers the rest
  -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0              # Debian's emscripten cannot minify html
  -sEXPORTED_FUNCTIONS=_main,_sky_flush_prefs
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lidbfs.js
  "SHELL:--pre-js ${SKY_WEB_DIR}/pre.js"
  "SHELL:--shell-file ${SKY_WEB_DIR}/shell.html"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${SKY_WEB_FONTS}/DejaVuSans.ttf@${SKY_WEB_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${SKY_WEB_FONTS}/DejaVuSans-Bold.ttf@${SKY_WEB_FONTS}/DejaVuSans-Bold.ttf")
set(CMAKE_EXECUTABLE_SUFFIX .html)

# The page's data is packed when skyramp links, so a changed content file relinks it.
function(sky_web_link_depends)
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  set_property(TARGET skyramp APPEND PROPERTY LINK_DEPENDS ${content} ${SKY_WEB_DIR}/pre.js ${SKY_WEB_DIR}/shell.html)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL sky_web_link_depends)
