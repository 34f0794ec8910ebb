# The terminal display: renderers and key decoding against libvterm, and the
# whole display in tmux.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

kb_test(terminal_tests terminal/vterm_screen.cpp terminal/text_renderer_test.cpp
        terminal/terminal_input_test.cpp terminal/terminal_probe_test.cpp
        terminal/terminal_session_test.cpp terminal/pixel_renderer_test.cpp
        LIBS host test_support PkgConfig::VTERM)

# Whole programs on the terminal display in a private tmux server; each needs
# its program built.
set(kb_tmux_run ${CMAKE_CURRENT_LIST_DIR}/tmux_run.sh)
# The start-up probe on its own: its figure, and what tmux shows meanwhile.
add_executable(terminal_probe_figure terminal/probe_figure.cpp)
target_link_libraries(terminal_probe_figure PRIVATE host kb_warnings)
if(TARGET kelvix)
  add_test(NAME terminal_tmux.kelvix-exit
           COMMAND ${kb_tmux_run} kelvix-exit $<TARGET_FILE:kelvix> ${PROJECT_SOURCE_DIR}/samples)
endif()
if(TARGET brevan)
  foreach(case exit break term hup crash)
    add_test(NAME terminal_tmux.brevan-${case}
             COMMAND ${kb_tmux_run} brevan-${case} $<TARGET_FILE:brevan> ${PROJECT_BINARY_DIR})
  endforeach()
endif()

add_test(NAME terminal_tmux.probe
         COMMAND ${kb_tmux_run} probe $<TARGET_FILE:terminal_probe_figure> ${PROJECT_BINARY_DIR})

# Figures, not tests: bytes per frame (run terminal_figures) and idle CPU
# (tests/terminal/measure_idle.sh PROGRAM DIR).
add_executable(terminal_figures terminal/terminal_figures.cpp)
target_link_libraries(terminal_figures PRIVATE host kb_warnings)

# The viewer on the terminal renderer, with art and titles that attack the terminal.
if(TARGET viewer)
  kb_test(terminal_hostile_art_tests terminal/hostile_art_test.cpp terminal/vterm_screen.cpp
          LIBS viewer host test_support PkgConfig::VTERM)
endif()
