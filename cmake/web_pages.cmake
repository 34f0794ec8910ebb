# The web pages, built by a second build inside this one (build/<this>/web)
# with Debian's emscripten: the WebAssembly module, its loader and the static
# page files, in web/site. The tools it needs come from this build.
find_file(KB_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
          PATHS /usr/share/emscripten/cmake/Modules/Platform NO_DEFAULT_PATH)
if(NOT KB_EMSCRIPTEN_TOOLCHAIN)
  message(FATAL_ERROR "Emscripten.cmake not found: install Debian's emscripten (scripts/install-deps)")
endif()

set(native_tools ${PROJECT_BINARY_DIR}/native_tools.cmake)
export(TARGETS packscreen make_font make_picture FILE ${native_tools})

set(KB_WEB_SITE ${PROJECT_BINARY_DIR}/web/site)
include(ExternalProject)
ExternalProject_Add(
  web_pages
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/web
  CONFIGURE_COMMAND
    ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
    ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
    -DCMAKE_TOOLCHAIN_FILE=${KB_EMSCRIPTEN_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
    -DKB_NATIVE_TOOLS=${native_tools}
  INSTALL_COMMAND ""
  # The inner build knows what changed; it is asked every time.
  BUILD_ALWAYS TRUE
  DEPENDS packscreen make_font make_picture
  USES_TERMINAL_BUILD FALSE)
