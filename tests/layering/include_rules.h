// Which headers each file may include, taken from the build's own targets:
// a file may include the headers of its target and of the targets that
// target links (through their public links too), and nothing else.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

// A target as the build defines it.
struct Target {
  std::string name;
  std::string folder;                  // as "host/terminal"
  std::vector<std::string> sources;    // from the tree's root, or the generated folder's
  std::vector<std::string> links;      // every target it links
  std::vector<std::string> interface;  // the links its users get with it
};

class LinkGraph {
 public:
  explicit LinkGraph(std::vector<Target> targets);
  // The graph CMake writes: lines "target NAME FOLDER", then that target's
  // "source PATH", "link NAME" and "interface NAME" lines.
  static std::optional<LinkGraph> Parse(std::string_view text, std::string& error);

  // The targets a file of the tree belongs to: those built from it or from
  // the .cpp beside a header (every one of them), else its folder's or the
  // nearest folder's above that has targets (the one all the others there
  // use, else any of them). None for a file outside every target's folder.
  struct Owners {
    std::vector<std::string> targets;
    bool every = true;
  };
  Owners OwnersOf(std::string_view path) const;
  // A path whose first folder holds targets: one of the tree's headers,
  // whether or not it exists.
  bool InTree(std::string_view path) const;
  // user's files may include used's headers.
  bool MayUse(const std::string& user, const std::string& used) const;

 private:
  std::set<std::string> Usable(const std::string& user) const;
  void AddInterface(const std::string& name, std::set<std::string>& into) const;
  Owners FolderOwners(std::string_view folder) const;

  std::map<std::string, Target> targets_;
  std::map<std::string, std::vector<std::string>> built_from_;      // source -> targets
  std::map<std::string, std::vector<std::string>> folder_targets_;  // folder -> targets
  std::set<std::string> top_folders_;
};

// An #include line, in any form: quoted or angled, spaces anywhere.
struct Include {
  int line = 0;
  std::string path;
  bool quoted = false;
};
std::vector<Include> FindIncludes(std::string_view text);

// An include that crosses the targets' links the wrong way, or a header of
// the tree not named by its path from the root.
struct Violation {
  std::string file;  // as "kit/console.cpp"
  int line = 0;
  std::string included;  // as "host/display.h"
};

std::vector<Violation> CheckSource(const LinkGraph& graph, std::string_view file,
                                   std::string_view text);

// Every C++ file under root (build folders and hidden ones aside) that
// belongs to a target.
std::vector<Violation> CheckTree(const LinkGraph& graph, const std::filesystem::path& root);

}  // namespace layering
