#include "pc/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

std::string UpperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Upper);
  return out;
}

// The 11-character FCB form: stem padded to 8, extension padded to 3, with
// '*' expanded to '?' to the end of its field.
std::string FcbForm(std::string_view name) {
  std::string fcb(11, ' ');
  const auto dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  auto fill = [&fcb](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        std::fill(fcb.begin() + static_cast<long>(at + i),
                  fcb.begin() + static_cast<long>(at + width), '?');
        return;
      }
      fcb[at + i] = part[i];
    }
  };
  fill(stem, 0, 8);
  fill(ext, 8, 3);
  return fcb;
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

// Names that are already 8.3 keep them, first come first served; the rest
// (and the second of two names equal but for case) get STEM~N.EXT, N the
// lowest number free, in listing order.
void GiveDosNames(std::vector<DirectoryEntry>& entries) {
  std::unordered_set<std::string> taken;
  taken.reserve(entries.size());
  for (auto& entry : entries) {
    if (IsDosName(entry.host_name) && taken.insert(UpperCase(entry.host_name)).second) {
      entry.dos_name = UpperCase(entry.host_name);
    }
  }
  // Aliases whose numbers have the same count of digits share one shortened
  // stem: a family. Each family remembers the lowest number not yet known to
  // be taken, so no candidate name is tried twice and the work stays linear.
  std::unordered_map<std::string, std::uint32_t> next_free;
  for (auto& entry : entries) {
    if (!entry.dos_name.empty()) continue;
    const std::string_view host = entry.host_name;
    const auto last_dot = host.rfind('.');
    const bool has_ext = last_dot != std::string_view::npos && last_dot > 0;
    std::string stem = AliasPart(has_ext ? host.substr(0, last_dot) : host, 6);
    const std::string ext = has_ext ? AliasPart(host.substr(last_dot + 1), 3) : "";
    if (stem.empty()) stem.push_back('_');
    std::uint32_t first = 1;  // the smallest number with this many digits
    for (std::size_t digits = 1; digits <= kMaxAliasDigits && entry.dos_name.empty();
         ++digits, first *= 10) {
      const std::string_view prefix = std::string_view(stem).substr(0, 7 - digits);
      std::string family(prefix);
      family += '~';
      family += static_cast<char>('0' + digits);
      family += '.';
      family += ext;
      std::uint32_t& n = next_free.try_emplace(std::move(family), first).first->second;
      for (; n < first * 10; ++n) {
        std::string name(prefix);
        name += '~';
        name += std::to_string(n);
        if (!ext.empty()) name += '.';
        name += ext;
        if (taken.insert(name).second) {
          entry.dos_name = std::move(name);
          ++n;
          break;
        }
      }
    }
  }
  // Only past ten million aliases of one stem: such an entry has no DOS name.
  std::erase_if(entries, [](const DirectoryEntry& entry) { return entry.dos_name.empty(); });
}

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

bool MatchesPattern(std::string_view dos_name, std::string_view pattern) {
  const std::string name_fcb = FcbForm(dos_name);
  const std::string pattern_fcb = FcbForm(UpperCase(pattern));
  for (std::size_t i = 0; i < 11; ++i) {
    if (pattern_fcb[i] != '?' && pattern_fcb[i] != name_fcb[i]) return false;
  }
  return true;
}

std::vector<DirectoryEntry> ReadDirectoryView(const std::filesystem::path& directory,
                                              const std::function<void()>& progress) {
  std::vector<DirectoryEntry> entries;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
    if (progress && entries.size() % kEntriesPerProgress == kEntriesPerProgress - 1) progress();
    DirectoryEntry entry;
    entry.host_name = item.path().filename().string();
    struct stat info {};
    // stat follows links: a link to a regular file is a file, a dangling one nothing.
    if (::stat(item.path().c_str(), &info) == 0) {
      entry.regular = S_ISREG(info.st_mode);
      if (S_ISDIR(info.st_mode)) entry.attributes |= attribute::kDirectory;
      if (entry.regular) {
        entry.attributes |= attribute::kArchive;
        entry.size_bytes = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), UINT32_MAX));
      }
    }
    if (entry.host_name.starts_with('.')) entry.attributes |= attribute::kHidden;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return a.host_name < b.host_name;
  });

  GiveDosNames(entries);
  return entries;
}

DosFiles::~DosFiles() {
  for (auto& file : files_) {
    if (file.fd >= 0) ::close(file.fd);
  }
}

std::optional<FoundFile> DosFiles::FindFirst(std::string_view pattern,
                                             std::uint8_t search_attributes) {
  search_view_ = ReadDirectoryView(directory_, on_long_call);
  search_pattern_ = std::string(pattern);
  search_attributes_ = search_attributes;
  search_next_ = 0;
  return FindNext();
}

std::optional<FoundFile> DosFiles::FindNext() {
  constexpr std::uint8_t kAlwaysFound = attribute::kReadOnly | attribute::kArchive;
  while (search_next_ < search_view_.size()) {
    const DirectoryEntry& entry = search_view_[search_next_++];
    const bool wanted = (entry.attributes & ~(search_attributes_ | kAlwaysFound)) == 0;
    const bool a_file = entry.regular || (entry.attributes & attribute::kDirectory) != 0;
    if (wanted && a_file && MatchesPattern(entry.dos_name, search_pattern_)) {
      return FoundFile{entry.dos_name, entry.attributes, entry.size_bytes};
    }
  }
  return std::nullopt;
}

std::optional<std::uint16_t> DosFiles::Open(std::string_view name) {
  const std::string dos_name = UpperCase(name);
  if (!IsDosName(dos_name)) return std::nullopt;  // no paths: the current directory only
  const auto free_slot =
      std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return f.fd == -1; });
  if (free_slot == files_.end()) return std::nullopt;  // DOS: too many open files

  // The names of the last search stand, as listed; a name not among them may
  // belong to a file made since, so it is looked up in a fresh reading, which
  // leaves a search in progress undisturbed.
  if (search_view_.empty()) search_view_ = ReadDirectoryView(directory_, on_long_call);
  std::optional<DirectoryEntry> entry;
  const auto listed = std::find_if(
      search_view_.begin(), search_view_.end(),
      [&](const DirectoryEntry& listed_entry) { return listed_entry.dos_name == dos_name; });
  if (listed != search_view_.end()) {
    entry = *listed;
  } else {
    for (DirectoryEntry& fresh : ReadDirectoryView(directory_, on_long_call)) {
      if (fresh.dos_name == dos_name) entry = std::move(fresh);
    }
  }
  if (!entry || !entry->regular) return std::nullopt;

  // O_NONBLOCK: a FIFO swapped in since the listing must not hang the open.
  const int fd =
      ::open((directory_ / entry->host_name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  *free_slot = OpenFile{};
  free_slot->fd = fd;
  return static_cast<std::uint16_t>(kFirstHandle + (free_slot - files_.begin()));
}

DosFiles::OpenFile* DosFiles::Lookup(std::uint16_t handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + kHandles) return nullptr;
  OpenFile& file = files_[handle - kFirstHandle];
  return file.fd >= 0 ? &file : nullptr;
}

std::optional<std::uint32_t> DosFiles::SeekFromEnd(std::uint16_t handle, std::int32_t offset) {
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return std::nullopt;
  struct stat info {};
  if (::fstat(file->fd, &info) != 0) return std::nullopt;
  const std::int64_t position = static_cast<std::int64_t>(info.st_size) + offset;
  if (position < 0 || position > UINT32_MAX) return std::nullopt;
  file->buffer_position = static_cast<std::uint64_t>(position);
  file->buffered = file->buffer_at = 0;
  return static_cast<std::uint32_t>(position);
}

std::ptrdiff_t DosFiles::ReadThroughBuffer(std::uint16_t handle, std::span<std::uint8_t> into) {
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return -1;
  std::size_t done = 0;
  while (done < into.size()) {
    if (file->buffer_at == file->buffered) {
      if (on_long_call) on_long_call();
      // Refill like DOS's sector buffer: one host read serves many small reads.
      const std::uint64_t position = file->buffer_position + file->buffered;
      ssize_t got;
      do {
        got = ::pread(file->fd, file->buffer.data(), file->buffer.size(),
                      static_cast<off_t>(position));
      } while (got < 0 && errno == EINTR);
      // What was read before an error counts.
      if (got < 0) return done > 0 ? static_cast<std::ptrdiff_t>(done) : -1;
      file->buffer_position = position;
      file->buffered = static_cast<std::size_t>(got);
      file->buffer_at = 0;
      if (got == 0) break;
    }
    const std::size_t take = std::min(into.size() - done, file->buffered - file->buffer_at);
    std::copy_n(file->buffer.begin() + static_cast<long>(file->buffer_at), take,
                into.begin() + static_cast<long>(done));
    file->buffer_at += take;
    done += take;
  }
  return static_cast<std::ptrdiff_t>(done);
}

bool DosFiles::Close(std::uint16_t handle) {
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return false;
  ::close(file->fd);
  file->fd = -1;
  file->buffered = file->buffer_at = 0;
  return true;
}

std::size_t DosFiles::OpenCount() const {
  return static_cast<std::size_t>(
      std::count_if(files_.begin(), files_.end(), [](const OpenFile& f) { return f.fd >= 0; }));
}

}  // namespace pc
