# The terminal display: renderers and key decoding against libvterm, and the
# whole display in tmux.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

kb_test(terminal_tests terminal/vterm_screen.cpp terminal/text_renderer_test.cpp
        terminal/terminal_input_test.cpp terminal/pixel_renderer_test.cpp
        LIBS host PkgConfig::VTERM)
