# kelvix: its carried screens, and whole-program runs on the headless display.
kb_test(kelvix_tests programs/kelvix_screens_test.cpp programs/kelvix_browser_test.cpp
        programs/kelvix_exit_test.cpp programs/kelvix_bad_input_test.cpp LIBS viewer test_support)
