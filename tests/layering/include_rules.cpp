#include "tests/layering/include_rules.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace layering {

namespace {

struct Rule {
  std::string_view layer;
  std::vector<std::string_view> may_include;  // besides itself
};

// programs -> kit -> pc; host -> pc; the terminal and window displays -> the
// host core. Nothing reaches the host but the programs' main.cpp, and only the
// command line reaches the displays.
const Rule kRules[] = {
    {"pc", {}},
    {"kit", {"pc"}},
    {"viewer", {"kit", "pc"}},
    {"show", {"kit", "pc"}},
    {"host", {"pc"}},
    {"host/terminal", {"host", "pc"}},
    {"host/window", {"host", "host/terminal", "pc"}},
};

const Rule* RuleFor(std::string_view layer) {
  for (const Rule& rule : kRules) {
    if (rule.layer == layer) return &rule;
  }
  return nullptr;
}

bool IsProgramMain(std::string_view file) {
  return file == "viewer/main.cpp" || file == "show/main.cpp";
}

bool IsCommandLine(std::string_view file) {
  return file == "host/cli.cpp" || file == "host/cli.h";
}

}  // namespace

std::string LayerOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash));
}

bool MayInclude(std::string_view file, std::string_view from, std::string_view to) {
  const Rule* rule = RuleFor(from);
  if (rule == nullptr || from == to) return true;  // tests, tools, bench, fuzz: anything
  if (std::ranges::find(rule->may_include, to) != rule->may_include.end()) return true;
  if (to == "host" && IsProgramMain(file)) return true;
  if (to.starts_with("host/") && IsCommandLine(file)) return true;
  return false;
}

std::vector<Violation> CheckSource(std::string_view file, std::string_view text) {
  std::vector<Violation> found;
  const std::string from = LayerOf(file);
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
    const std::size_t open = line.find('"', start);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) continue;  // <system> headers
    const std::string included = line.substr(open + 1, close - open - 1);
    if (!MayInclude(file, from, LayerOf(included)))
      found.push_back({std::string(file), number, included});
  }
  return found;
}

std::vector<Violation> CheckTree(const std::filesystem::path& root) {
  std::vector<Violation> found;
  for (const Rule& rule : kRules) {
    const std::filesystem::path folder = root / rule.layer;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
      for (Violation& v : CheckSource(file, text.str())) found.push_back(std::move(v));
    }
  }
  return found;
}

}  // namespace layering
