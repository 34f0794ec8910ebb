// The layers' arrows hold in the tree: a header its target does not link,
// included in any form from any file, fails here.
#include "tests/layering/include_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using layering::CheckSource;
using layering::LinkGraph;

// The build's own graph, as CMake wrote it at configure time.
LinkGraph BuildGraph() {
  std::ifstream in(KB_LINK_GRAPH);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto graph = LinkGraph::Parse(text.str(), error);
  EXPECT_TRUE(graph) << error;
  return graph ? *graph : LinkGraph({});
}

// The shape of the real one: the PC under the kit and the host core, a
// program beside its render library, a display that links another privately.
const char* const kSmallGraph =
    "target pc pc\n"
    "source pc/machine.cpp\n"
    "target kit kit\n"
    "source kit/console.cpp\n"
    "link pc\n"
    "interface pc\n"
    "target viewer_render viewer\n"
    "source viewer/ansi.cpp\n"
    "link kit\n"
    "interface kit\n"
    "target viewer viewer\n"
    "source viewer/browser.cpp\n"
    "source viewer/list_screen.h\n"
    "link viewer_render\n"
    "interface viewer_render\n"
    "target host host\n"
    "source host/display.cpp\n"
    "link pc\n"
    "link PNG::PNG\n"
    "interface pc\n"
    "target host_terminal host/terminal\n"
    "source host/terminal/display.cpp\n"
    "link host\n"
    "interface host\n"
    "target host_window host/window\n"
    "source host/window/display.cpp\n"
    "link host\n"
    "link host_terminal\n"
    "interface host\n"
    "target host_cli host\n"
    "source host/cli.cpp\n"
    "link host\n"
    "link host_terminal\n"
    "interface host\n"
    "target kelvix viewer\n"
    "source viewer/main.cpp\n"
    "link viewer\n"
    "link host_cli\n";

LinkGraph SmallGraph() {
  std::string error;
  auto graph = LinkGraph::Parse(kSmallGraph, error);
  EXPECT_TRUE(graph) << error;
  return *graph;
}

TEST(Layering, EveryIncludeFollowsTheTargetsLinks) {
  const LinkGraph graph = BuildGraph();
  ASSERT_FALSE(graph.OwnersOf("pc/machine.cpp").targets.empty())
      << "no targets read from " KB_LINK_GRAPH;
  for (const auto& v : layering::CheckTree(graph, KB_SOURCE_DIR)) {
    ADD_FAILURE() << v.file << ":" << v.line << " includes " << v.included;
  }
}

TEST(Layering, AFileMayIncludeWhatItsTargetLinks) {
  const LinkGraph graph = SmallGraph();
  struct Case {
    const char* file;
    const char* included;
    bool allowed;
  };
  const Case cases[] = {
      {"pc/machine.cpp", "pc/clock.h", true},  // a header of its own target
      {"pc/machine.cpp", "kit/types.h", false},
      {"kit/console.cpp", "pc/machine.h", true},
      {"kit/console.h", "host/display.h", false},            // a header, by its .cpp
      {"viewer/browser.cpp", "kit/console.h", true},         // through a public link
      {"viewer/browser.cpp", "viewer/list_screen.h", true},  // generated, with its folder
      {"viewer/browser.cpp", "host/cli.h", false},
      {"viewer/ansi.cpp", "viewer/browser.h", false},    // same folder, a target above
      {"viewer/sauce_record.h", "viewer/ansi.h", true},  // a header alone: its folder's base
      {"viewer/sauce_record.h", "viewer/browser.h", false},
      {"viewer/main.cpp", "host/cli.h", true},
      {"viewer/main.cpp", "host/terminal/display.h", false},  // host_cli links it privately
      {"host/display.cpp", "kit/console.h", false},
      {"host/display.cpp", "host/terminal/display.h", false},
      {"host/cli.cpp", "host/terminal/display.h", true},
      {"host/window/display.cpp", "host/terminal/text_renderer.h", true},
      {"host/terminal/display.cpp", "host/window/canvas.h", false},
      {"kit/extra/wrong.cpp", "host/display.h", false},  // a subfolder with no target of its own
      {"kit/extra/wrong.cpp", "pc/machine.h", true},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("#include \"") + c.included + "\"\n";
    EXPECT_EQ(CheckSource(graph, c.file, text).empty(), c.allowed)
        << c.file << " including " << c.included;
  }
}

TEST(Layering, EveryFormOfIncludeIsRead) {
  const LinkGraph graph = SmallGraph();
  const auto violations = CheckSource(graph, "pc/video_adapter.cpp",
                                      "#include \"pc/video_adapter.h\"\n"
                                      "\n"
                                      "  #include \"host/display.h\"  // a wrong turn\n"
                                      "#include <host/nowhere.h>\n"
                                      "#  include\t<kit/types.h>\n"
                                      "#include \"machine.h\"\n"
                                      "#include <vector>\n"
                                      "// #include \"host/cli.h\" in a comment\n");
  ASSERT_EQ(violations.size(), 4u);
  EXPECT_EQ(violations[0].line, 3);
  EXPECT_EQ(violations[0].included, "host/display.h");
  EXPECT_EQ(violations[1].included, "host/nowhere.h");
  EXPECT_EQ(violations[2].included, "kit/types.h");
  EXPECT_EQ(violations[3].included, "machine.h") << "a header not named from the root";
}

TEST(Layering, TheArrowsMoveWithTheLinks) {
  // The same include, with and without the link that allows it.
  const std::string text = "#include \"host/terminal/text_renderer.h\"\n";
  EXPECT_TRUE(CheckSource(SmallGraph(), "host/window/display.cpp", text).empty());
  std::string unlinked = kSmallGraph;
  const std::string link = "link host_terminal\ninterface host\ntarget host_cli";
  unlinked.replace(unlinked.find(link), link.size(), "interface host\ntarget host_cli");
  std::string error;
  const auto graph = LinkGraph::Parse(unlinked, error);
  ASSERT_TRUE(graph) << error;
  EXPECT_EQ(CheckSource(*graph, "host/window/display.cpp", text).size(), 1u);
}

}  // namespace
