# Inside the web build (configured by cmake/web_pages.cmake with Debian's
# emscripten toolchain). The build-time tools (screen packer, VGA font, the
# show's picture) are the native build's, imported from the file it exports.
if(NOT KB_NATIVE_TOOLS OR NOT EXISTS ${KB_NATIVE_TOOLS})
  message(FATAL_ERROR "the web build needs KB_NATIVE_TOOLS, the native build's native_tools.cmake")
endif()
include(${KB_NATIVE_TOOLS})

# pc::ProgramExit unwinds the program to the runner: C++ exceptions on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Emscripten's JavaScript tools need Debian's node modules (acorn), which
# the machine's node may not look for.
set(KB_NODE_PATH /usr/share/nodejs CACHE PATH "Where Debian's node modules are")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KB_NODE_PATH})
