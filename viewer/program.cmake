# The browser with its two packed screens, and the main sequence.
add_library(viewer STATIC browser.cpp viewer.cpp)
target_include_directories(viewer PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(viewer PUBLIC viewer_render kit PRIVATE kb_warnings)
kb_pack_screen(viewer SOURCE screens/list.screen NAME kListScreen NAMESPACE viewer
               HEADER list_screen.h LINES 100)
kb_pack_screen(viewer SOURCE screens/help.screen NAME kHelpScreen NAMESPACE viewer
               HEADER help_screen.h LINES 100)

add_executable(kelvix main.cpp)
target_link_libraries(kelvix PRIVATE viewer host kb_warnings)

include(GNUInstallDirs)
install(TARGETS kelvix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
