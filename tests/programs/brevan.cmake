# brevan: the fader, the carried assets, whole-program runs and the stamped file.
kb_test(brevan_tests show/fader_test.cpp show/assets_test.cpp programs/brevan_show_test.cpp
        programs/brevan_trailer_test.cpp LIBS show test_support)
target_compile_definitions(brevan_tests PRIVATE KB_BREVAN_PATH="$<TARGET_FILE:brevan>"
                                                KB_STAMP_SAUCE_PATH="$<TARGET_FILE:stamp_sauce>")
add_dependencies(brevan_tests brevan stamp_sauce)
