/*
 * Checks each C++ file's #include lines against the build's link graph. LinkGraph indexes targets
 * by name, by source file and by folder. OwnersOf maps a file to the targets it belongs to, and
 * MayUse follows a user's links plus their interface links transitively. FindIncludes pulls the
 * include directives out of a text, and CheckSource judges each one against the owners of the
 * including file and of the included path. CheckTree walks a directory and passes every owned C++
 * file through CheckSource.
 */
#include "tests/layering/include_rules.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace layering {

namespace {

// Everything before the last slash: "host/terminal/display.h" gives "host/terminal", and a bare
// name gives the empty root folder.
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash));
}

// Everything before the first slash: "kit/console.h" gives "kit"; a path with no slash gives an
// empty string.
std::string FirstFolder(std::string_view path) {
  const std::size_t slash = path.find('/');
  return std::string(slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash));
}

bool IsCpp(const std::filesystem::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".cc" || ext == ".hpp";
}

}  // namespace

LinkGraph::LinkGraph(std::vector<Target> targets) {
  for (Target& target : targets) {
    for (const std::string& source : target.sources) built_from_[source].push_back(target.name);
    folder_targets_[target.folder].push_back(target.name);
    // The appended slash makes a one-level folder yield itself ("pc/" gives "pc"). A root target's
    // folder "" becomes "/" and yields empty, which InTree never accepts.
    top_folders_.insert(FirstFolder(target.folder + "/"));
    // Moved last because the lines above still read the target's fields.
    targets_[target.name] = std::move(target);
  }
}

// Each "target" line opens a Target, and later lines attach to the last one opened. A line before
// any target, a blank line (its name is empty), a target with no folder, or an unknown kind sets
// error and returns nullopt.
std::optional<LinkGraph> LinkGraph::Parse(std::string_view text, std::string& error) {
  std::vector<Target> targets;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, name, folder;
    words >> kind >> name;
    if (kind == "target" && words >> folder) {
      // "." marks the root and is stored as empty so it equals FolderOf of a file at the root.
      targets.push_back({name, folder == "." ? "" : folder, {}, {}, {}});
    } else if (targets.empty() || name.empty()) {
      error = "not a line of the link graph: " + line;
      return std::nullopt;
    } else if (kind == "source") {
      targets.back().sources.push_back(name);
    } else if (kind == "link") {
      targets.back().links.push_back(name);
    } else if (kind == "interface") {
      targets.back().interface.push_back(name);
    } else {
      error = "not a line of the link graph: " + line;
      return std::nullopt;
    }
  }
  return LinkGraph(std::move(targets));
}

bool LinkGraph::InTree(std::string_view path) const {
  const std::string first = FirstFolder(path);
  return !first.empty() && top_folders_.contains(first);
}

// Walks up from folder to the root and stops at the first folder with targets, so "kit/extra"
// falls back to "kit". In the test graph, "viewer" holds viewer_render, viewer and kelvix. The
// other two reach viewer_render through interface links, so it is returned alone with every true.
// Without such a base, all targets come back with every false, meaning any one of them suffices.
LinkGraph::Owners LinkGraph::FolderOwners(std::string_view folder) const {
  std::string at(folder);
  while (true) {
    if (const auto found = folder_targets_.find(at); found != folder_targets_.end()) {
      // A folder's base: the target every other target of the folder uses.
      for (const std::string& candidate : found->second) {
        const bool base = std::ranges::all_of(
            found->second, [&](const std::string& other) { return MayUse(other, candidate); });
        if (base) return {{candidate}, true};
      }
      return {found->second, false};
    }
    // FolderOf("") is "" again, so without this stop the loop would never end once the root has
    // been checked.
    if (at.empty()) return {};
    at = FolderOf(at);
  }
}

LinkGraph::Owners LinkGraph::OwnersOf(std::string_view path) const {
  if (const auto found = built_from_.find(std::string(path)); found != built_from_.end()) {
    return {found->second, true};
  }
  // A header not listed itself takes the owners of the .cpp beside it: "kit/console.h" is looked
  // up as "kit/console.cpp".
  if (path.ends_with(".h")) {
    const std::string source = std::string(path.substr(0, path.size() - 2)) + ".cpp";
    if (const auto found = built_from_.find(source); found != built_from_.end()) {
      return {found->second, true};
    }
  }
  return FolderOwners(FolderOf(path));
}

// Names missing from the graph, such as "PNG::PNG", are neither added nor followed. The failed
// insert stops repeats and cycles.
void LinkGraph::AddInterface(const std::string& name, std::set<std::string>& into) const {
  const auto found = targets_.find(name);
  if (found == targets_.end() || !into.insert(name).second) return;
  for (const std::string& next : found->second.interface) AddInterface(next, into);
}

// Only the interface of each linked target is followed, not its other links, which keeps private
// links private. kelvix links host_cli, whose interface is host, so host_terminal stays out of
// reach.
std::set<std::string> LinkGraph::Usable(const std::string& user) const {
  std::set<std::string> usable{user};
  if (const auto found = targets_.find(user); found != targets_.end()) {
    for (const std::string& link : found->second.links) AddInterface(link, usable);
  }
  return usable;
}

bool LinkGraph::MayUse(const std::string& user, const std::string& used) const {
  return Usable(user).contains(used);
}

// Spaces and tabs may come before and after '#'. Lines are numbered from 1, and a line starting
// with "//" is skipped because its first non-blank character is not '#'.
std::vector<Include> FindIncludes(std::string_view text) {
  std::vector<Include> found;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) continue;
    const char close = line[at] == '"' ? '"' : '>';
    const std::size_t end = line.find(close, at + 1);
    if (end == std::string::npos) continue;
    // The length end - at - 1 leaves out both delimiters.
    found.push_back({number, line.substr(at + 1, end - at - 1), close == '"'});
  }
  return found;
}

// An in-tree include passes when the file's owners may use some owner of the included path. If
// every is set, each owner must pass; otherwise any one may. A path with no owners fails. A file
// with no owners keeps every true and an empty list, so all_of passes it.
std::vector<Violation> CheckSource(const LinkGraph& graph, std::string_view file,
                                   std::string_view text) {
  std::vector<Violation> found;
  const LinkGraph::Owners users = graph.OwnersOf(file);
  for (const Include& include : FindIncludes(text)) {
    bool allowed = graph.InTree(include.path);
    if (allowed) {
      const std::vector<std::string> providers = graph.OwnersOf(include.path).targets;
      const auto may_use = [&](const std::string& user) {
        return std::ranges::any_of(
            providers, [&](const std::string& provider) { return graph.MayUse(user, provider); });
      };
      allowed = users.every ? std::ranges::all_of(users.targets, may_use)
                            : std::ranges::any_of(users.targets, may_use);
    } else {
      // The system's headers come in angle brackets; the tree's by their path.
      allowed = !include.quoted;
    }
    if (!allowed) found.push_back({std::string(file), include.line, include.path});
  }
  return found;
}

// Paths are made relative with '/' separators so they match the graph's source keys. Files that no
// target owns are skipped.
std::vector<Violation> CheckTree(const LinkGraph& graph, const std::filesystem::path& root) {
  std::vector<Violation> found;
  auto entry = std::filesystem::recursive_directory_iterator(root);
  for (; entry != std::filesystem::recursive_directory_iterator(); ++entry) {
    const std::string name = entry->path().filename().string();
    if (entry->is_directory() && (name.starts_with('.') || name.starts_with("build"))) {
      // Skips the whole subtree of hidden and build folders, not just the entry.
      entry.disable_recursion_pending();
      continue;
    }
    if (!entry->is_regular_file() || !IsCpp(entry->path())) continue;
    const std::string file = std::filesystem::relative(entry->path(), root).generic_string();
    if (graph.OwnersOf(file).targets.empty()) continue;
    std::ifstream in(entry->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (Violation& v : CheckSource(graph, file, text.str())) found.push_back(std::move(v));
  }
  return found;
}

}  // namespace layering
