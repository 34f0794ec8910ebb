#include "pc/directory_view.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>

namespace pc {

namespace {

bool IsDosCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x21 || u > 0x7E) return false;
  return std::string_view(R"("*+,./:;<=>?[\]|)").find(c) == std::string_view::npos;
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The alias parts of a long or unusual name: characters DOS forbids become
// '_', blanks and dots vanish from the stem.
std::string AliasPart(std::string_view part, std::size_t width) {
  std::string out;
  for (const char c : part) {
    if (out.size() == width) break;
    if (c == ' ' || c == '.') continue;
    out += IsDosCharacter(c) ? Upper(c) : '_';
  }
  return out;
}

// An alias's 8-character stem holds '~' and N, so N has at most 7 digits.
constexpr std::size_t kMaxAliasDigits = 7;
constexpr std::size_t kAliasStem = 6;  // what a name gives its alias's stem
constexpr std::size_t kAliasExtensionAt = 8;

// Writes text into name from at on, within the name's 12 characters.
void Put(std::array<char, 12>& name, std::size_t at, std::string_view text) {
  const std::span<char> room = std::span(name).subspan(std::min(at, name.size()));
  std::copy_n(text.begin(), std::min(text.size(), room.size()), room.begin());
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool IsDosName(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(stem.begin(), stem.end(), IsDosCharacter) &&
         std::all_of(ext.begin(), ext.end(), IsDosCharacter);
}

std::string_view DirectoryView::NameOf(const DosName& name) {
  return {name.data(), ::strnlen(name.data(), name.size())};
}

DirectoryEntry DirectoryView::operator[](std::size_t index) const {
  const Entry& entry = entries_[index];
  return {NameOf(entry.dos_name), HostName(entry), entry.attributes, entry.regular,
          entry.size_bytes};
}

std::optional<DirectoryEntry> DirectoryView::Find(std::string_view dos_name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (NameOf(entries_[i].dos_name) == dos_name) return (*this)[i];
  }
  return std::nullopt;
}

void DirectoryView::Clear() {
  std::string().swap(host_names_);
  std::vector<Entry>().swap(entries_);
}

void DirectoryView::SortByHostName() {
  std::sort(entries_.begin(), entries_.end(), [this](const Entry& left, const Entry& right) {
    return HostName(left) < HostName(right);
  });
}

// Names that are already 8.3 keep them, first come first served; the rest
// (and the second of two names equal but for case) get aliases.
void DirectoryView::GiveDosNames() {
  std::vector<std::uint32_t> taken;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    const std::string_view host = HostName(entry);
    if (!IsDosName(host)) continue;
    std::string upper(host);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    Put(entry.dos_name, 0, upper);
    taken.push_back(static_cast<std::uint32_t>(i));
  }
  // Equal names in listing order: the first keeps its name.
  const auto by_name = [this](std::uint32_t left, std::uint32_t right) {
    const std::string_view a = NameOf(entries_[left].dos_name);
    const std::string_view b = NameOf(entries_[right].dos_name);
    return a != b ? a < b : left < right;
  };
  std::sort(taken.begin(), taken.end(), by_name);
  std::size_t kept = 0;
  for (std::size_t run = 0; run < taken.size();) {
    const DosName& name = entries_[taken[run]].dos_name;
    std::size_t at = run + 1;
    for (; at < taken.size() && entries_[taken[at]].dos_name == name; ++at) {
      entries_[taken[at]].dos_name.fill('\0');
    }
    taken[kept++] = taken[run];
    run = at;
  }
  taken.resize(kept);
  GiveAliases(taken);
  // Only past ten million aliases of one stem: such an entry has no DOS name.
  std::erase_if(entries_, [](const Entry& entry) { return entry.dos_name[0] == '\0'; });
}

// Aliases whose numbers have the same count of digits share one shortened
// stem and the extension: a family. In each family, in listing order, an
// entry takes the lowest number no 8.3 name holds; a family out of numbers
// sends the rest to the next count of digits. Names of different families
// never meet (the last '~' parts stem and number), so only 8.3 names need
// looking up. Ordered by extension and then stem, every family, at every
// count of digits, is a run of neighbours: one sort serves them all.
void DirectoryView::GiveAliases(const std::vector<std::uint32_t>& taken) {
  // The alias's stem and extension wait in the entry's name: the stem at 0,
  // the extension at 8.
  std::vector<std::uint32_t> pending;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.dos_name[0] != '\0') continue;
    const std::string_view host = HostName(entry);
    const auto last_dot = host.rfind('.');
    const bool has_ext = last_dot != std::string_view::npos && last_dot > 0;
    std::string stem = AliasPart(has_ext ? host.substr(0, last_dot) : host, kAliasStem);
    const std::string ext = has_ext ? AliasPart(host.substr(last_dot + 1), 3) : "";
    if (stem.empty()) stem.push_back('_');
    Put(entry.dos_name, 0, stem);
    Put(entry.dos_name, kAliasExtensionAt, ext);
    pending.push_back(static_cast<std::uint32_t>(i));
  }
  const auto family = [this](std::uint32_t index, std::size_t stem_width) {
    const char* name = entries_[index].dos_name.data();
    return std::pair(
        std::string_view(name + kAliasExtensionAt, ::strnlen(name + kAliasExtensionAt, 3)),
        std::string_view(name, ::strnlen(name, stem_width)));
  };
  std::sort(pending.begin(), pending.end(), [&](std::uint32_t left, std::uint32_t right) {
    const auto a = family(left, kAliasStem);
    const auto b = family(right, kAliasStem);
    return a != b ? a < b : left < right;
  });

  constexpr std::uint32_t kNamed = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t first = 1;  // the smallest number with this many digits
  for (std::size_t digits = 1; digits <= kMaxAliasDigits && !pending.empty();
       ++digits, first *= 10) {
    const std::size_t stem_width = kAliasStem + 1 - digits;
    for (auto run = pending.begin(); run != pending.end();) {
      // Copied: the family's members are named below.
      const auto [ext_view, prefix_view] = family(*run, stem_width);
      const std::string ext(ext_view);
      const std::string prefix(prefix_view);
      const auto end = std::find_if(run, pending.end(), [&](std::uint32_t index) {
        return family(index, stem_width) !=
               std::pair<std::string_view, std::string_view>(ext, prefix);
      });
      // Listing order within the family; a family with fewer digits is still
      // a run of neighbours, whatever the order inside its own runs.
      std::sort(run, end);
      std::uint32_t n = first;
      for (; run != end; ++run) {
        std::string name;
        for (; n < first * 10; ++n) {
          name.assign(prefix);
          name += '~';
          name += std::to_string(n);
          if (!ext.empty()) name += '.';
          name += ext;
          if (!IsTaken(taken, name)) break;
        }
        if (n == first * 10) break;  // the rest wait for more digits
        DosName& dos = entries_[*run].dos_name;
        dos.fill('\0');
        Put(dos, 0, name);
        *run = kNamed;
        ++n;
      }
      run = end;
    }
    std::erase(pending, kNamed);
  }
  for (const std::uint32_t index : pending) entries_[index].dos_name.fill('\0');
}

bool DirectoryView::IsTaken(const std::vector<std::uint32_t>& taken, std::string_view name) const {
  const auto at = std::lower_bound(taken.begin(), taken.end(), name,
                                   [this](std::uint32_t index, std::string_view wanted) {
                                     return NameOf(entries_[index].dos_name) < wanted;
                                   });
  return at != taken.end() && NameOf(entries_[*at].dos_name) == name;
}

DirectoryView ReadDirectoryView(const std::filesystem::path& directory,
                                const std::function<void()>& progress) {
  DirectoryView view;
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return view;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    if (progress && view.entries_.size() % kEntriesPerProgress == kEntriesPerProgress - 1) {
      progress();
    }
    // The block's offsets are 32-bit: a directory past 4 GiB of names is out
    // of memory as far as a listing goes.
    if (view.host_names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
      throw std::bad_alloc();
    }
    DirectoryView::Entry entry;
    entry.host_at = static_cast<std::uint32_t>(view.host_names_.size());
    entry.host_length = static_cast<std::uint8_t>(name.size());
    view.host_names_.append(name);
    struct stat info {};
    // stat follows links: a link to a regular file is a file, a dangling one nothing.
    if (::fstatat(::dirfd(dir.get()), item->d_name, &info, 0) == 0) {
      entry.regular = S_ISREG(info.st_mode);
      if (S_ISDIR(info.st_mode)) entry.attributes |= attribute::kDirectory;
      if (entry.regular) {
        entry.attributes |= attribute::kArchive;
        entry.size_bytes = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), UINT32_MAX));
      }
    }
    if (name.starts_with('.')) entry.attributes |= attribute::kHidden;
    view.entries_.push_back(entry);
  }
  view.SortByHostName();
  view.GiveDosNames();
  return view;
}

}  // namespace pc
