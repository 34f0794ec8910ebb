# The art renderer: SAUCE reader, ANSI interpreter, pager.
kb_test(viewer_render_tests
        ${CMAKE_CURRENT_LIST_DIR}/sauce_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ansi_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/pager_test.cpp
        LIBS viewer_render test_support)
