// Arbitrary host directories through the DOS view: host names, DOS names, Open.
// The input is records split at '/': a kind byte, then the host name. Every
// listed DOS name must be a valid upper-case 8.3 name, unique, the one the
// naming rules give (checked against a plain model of them), and opening it
// must open exactly the file it names, never a non-regular one, never blocking.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pc/dos_files.h"

namespace {

namespace fs = std::filesystem;
using fuzz_support::Check;

constexpr std::size_t kMaxEntries = 40;
constexpr std::size_t kMaxNameBytes = 255;

bool IsDosCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x21 && u <= 0x7E &&
         std::string_view(R"("*+,./:;<=>?[\]|)").find(c) == std::string_view::npos;
}

bool IsUpperDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  const auto fits = [](char c) { return IsDosCharacter(c) && !(c >= 'a' && c <= 'z'); };
  return std::ranges::all_of(stem, fits) && std::ranges::all_of(ext, fits);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string AliasPart(std::string_view part, std::size_t width) {
  std::string out;
  for (const char c : part) {
    if (out.size() == width) break;
    if (c == ' ' || c == '.') continue;
    out += IsDosCharacter(c) ? UpperCase(std::string(1, c)) : "_";
  }
  return out;
}

// The naming rules at their plainest: 8.3 names first come first served, then
// each other name in host order takes the lowest STEM~N.EXT still free.
std::vector<std::string> ModelDosNames(const std::vector<std::string>& sorted_host_names) {
  std::vector<std::string> names(sorted_host_names.size());
  std::set<std::string> taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string upper = UpperCase(sorted_host_names[i]);
    if (IsUpperDosName(upper) && taken.insert(upper).second) names[i] = upper;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty()) continue;
    const std::string_view host = sorted_host_names[i];
    const std::size_t last_dot = host.rfind('.');
    const bool has_ext = last_dot != std::string_view::npos && last_dot > 0;
    std::string stem = AliasPart(has_ext ? host.substr(0, last_dot) : host, 6);
    const std::string ext = has_ext ? AliasPart(host.substr(last_dot + 1), 3) : "";
    if (stem.empty()) stem = "_";
    for (int n = 1; names[i].empty(); ++n) {
      const std::string number = std::to_string(n);
      std::string name = stem.substr(0, 7 - number.size()) + "~" + number;
      if (!ext.empty()) name += "." + ext;
      if (taken.insert(name).second) names[i] = name;
    }
  }
  return names;
}

enum class Kind { kFile, kDirectory, kFifo, kLinkToPrevious, kLinkToDevice };

Kind KindOf(std::uint8_t byte) {
  switch (byte % 8) {
    case 4:
      return Kind::kDirectory;
    case 5:
      return Kind::kFifo;
    case 6:
      return Kind::kLinkToPrevious;
    case 7:
      return Kind::kLinkToDevice;
    default:
      return Kind::kFile;
  }
}

// Host name -> the bytes it opens to, if it is a file (through links too).
using Made = std::map<std::string, std::optional<std::string>>;

// Makes one entry, and says what opening it should read; nothing when it
// cannot be made.
std::optional<std::optional<std::string>> Make(const fs::path& path, Kind kind,
                                               const std::string& previous, const Made& made) {
  switch (kind) {
    case Kind::kFile: {
      const std::string content = "#" + std::to_string(made.size());
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return std::nullopt;
      const bool written =
          ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
      ::close(fd);
      Check(written);
      return std::optional<std::string>(content);
    }
    case Kind::kDirectory:
      if (::mkdir(path.c_str(), 0755) != 0) return std::nullopt;
      return std::optional<std::string>();
    case Kind::kFifo:
      if (::mkfifo(path.c_str(), 0644) != 0) return std::nullopt;
      return std::optional<std::string>();
    case Kind::kLinkToPrevious: {
      // A link to the entry made before, or to itself when there is none.
      const std::string target = previous.empty() ? path.filename().string() : previous;
      if (::symlink(target.c_str(), path.c_str()) != 0) return std::nullopt;
      const auto it = made.find(target);
      return it == made.end() ? std::optional<std::string>() : it->second;
    }
    case Kind::kLinkToDevice:
      if (::symlink("/dev/zero", path.c_str()) != 0) return std::nullopt;
      return std::optional<std::string>();
  }
  return std::nullopt;  // no other kinds
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz_support::ScratchDirectory scratch("kb-directory-fuzz");
  scratch.Empty();

  Made made;
  std::string previous;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at < input.size() && made.size() < kMaxEntries;) {
    const std::size_t end = std::min(input.find('/', at), input.size());
    const std::string_view record = input.substr(at, end - at);
    at = end + 1;
    if (record.size() < 2) continue;
    std::string name(record.substr(1, kMaxNameBytes));
    name = name.substr(0, name.find('\0'));
    if (name.empty() || name == "." || name == ".." || made.contains(name)) continue;
    const auto content =
        Make(scratch.Path() / name, KindOf(static_cast<std::uint8_t>(record[0])), previous, made);
    if (!content) continue;
    made.emplace(name, *content);
    previous = name;
  }

  const pc::DirectoryView view = pc::ReadDirectoryView(scratch.Path());
  Check(view.size() == made.size());
  std::vector<std::string> host_names;
  std::set<std::string> dos_names;
  for (const pc::DirectoryEntry& entry : view) {
    host_names.emplace_back(entry.host_name);
    Check(IsUpperDosName(entry.dos_name));
    Check(dos_names.emplace(entry.dos_name).second);
    const auto it = made.find(std::string(entry.host_name));
    Check(it != made.end());
    Check(entry.regular == it->second.has_value());
  }
  Check(std::ranges::is_sorted(host_names));
  const std::vector<std::string> model = ModelDosNames(host_names);
  for (std::size_t i = 0; i < view.size(); ++i) Check(view[i].dos_name == model[i]);

  // Every DOS name opens its own file's bytes, in either case, or nothing.
  pc::DosFiles dos(scratch.Path());
  for (auto found = dos.FindFirst("*.*", pc::attribute::kHidden | pc::attribute::kDirectory); found;
       found = dos.FindNext()) {
    Check(dos_names.contains(found->name));
  }
  for (const pc::DirectoryEntry& entry : view) {
    const std::optional<std::string>& content = made.at(std::string(entry.host_name));
    for (const std::string& name : {std::string(entry.dos_name), LowerCase(entry.dos_name)}) {
      const auto handle = dos.Open(name);
      Check(handle.has_value() == content.has_value());
      if (!handle) continue;
      std::array<std::uint8_t, 64> buffer{};
      const auto got = dos.Read(*handle, buffer);
      Check(got.has_value() && *got == content->size());
      Check(std::equal(content->begin(), content->end(), buffer.begin()));
      Check(dos.Close(*handle));
    }
  }
  Check(dos.OpenCount() == 0);
  return 0;
}
