// The layers' arrows hold in the tree: a header from the wrong folder fails here.
#include "tests/layering/include_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(Layering, EveryIncludeFollowsTheArrows) {
  const auto violations = layering::CheckTree(KB_SOURCE_DIR);
  for (const auto& v : violations) {
    ADD_FAILURE() << v.file << ":" << v.line << " includes " << v.included;
  }
}

TEST(Layering, TheRules) {
  struct Case {
    const char* file;
    const char* included;
    bool allowed;
  };
  const Case cases[] = {
      {"pc/machine.cpp", "pc/clock.h", true},
      {"pc/machine.cpp", "kit/types.h", false},
      {"kit/console.cpp", "pc/machine.h", true},
      {"kit/console.cpp", "host/display.h", false},
      {"viewer/browser.cpp", "kit/console.h", true},
      {"viewer/browser.cpp", "viewer/list_screen.h", true},  // generated, with its folder
      {"viewer/browser.cpp", "list_screen.h", false},        // a header without its folder
      {"viewer/browser.cpp", "show/fader.h", false},
      {"viewer/browser.cpp", "host/cli.h", false},
      {"viewer/main.cpp", "host/cli.h", true},
      {"show/main.cpp", "host/cli.h", true},
      {"show/main.cpp", "host/terminal/display.h", false},
      {"host/display.cpp", "pc/machine.h", true},
      {"host/display.cpp", "kit/console.h", false},
      {"host/display.cpp", "host/terminal/display.h", false},
      {"host/cli.cpp", "host/terminal/display.h", true},
      {"host/cli.cpp", "host/window/display.h", true},
      {"host/terminal/display.cpp", "host/display.h", true},
      {"host/terminal/display.cpp", "viewer/viewer.h", false},
      {"host/window/display.cpp", "host/video_state.h", true},
      {"tests/programs/kelvix_exit_test.cpp", "host/headless.h", true},
      {"tools/packscreen.cpp", "kit/packed_screen.h", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        layering::MayInclude(c.file, layering::LayerOf(c.file), layering::LayerOf(c.included)),
        c.allowed)
        << c.file << " including " << c.included;
  }
}

TEST(Layering, AWrongIncludeIsFoundWithItsLine) {
  const auto violations = layering::CheckSource("kit/vga.cpp",
                                                "#include \"kit/vga.h\"\n"
                                                "\n"
                                                "  #include \"host/display.h\"  // a wrong turn\n"
                                                "#include <vector>\n"
                                                "// #include \"host/cli.h\" in a comment\n");
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0].line, 3);
  EXPECT_EQ(violations[0].included, "host/display.h");
}

}  // namespace
