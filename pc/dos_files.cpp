#include "pc/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace pc {

namespace {

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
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

}  // namespace

bool MatchesPattern(std::string_view dos_name, std::string_view pattern) {
  const std::string name_fcb = FcbForm(dos_name);
  const std::string pattern_fcb = FcbForm(UpperCase(pattern));
  for (std::size_t i = 0; i < 11; ++i) {
    if (pattern_fcb[i] != '?' && pattern_fcb[i] != name_fcb[i]) return false;
  }
  return true;
}

DosFiles::~DosFiles() {
  for (auto& file : files_) {
    if (file.fd >= 0) ::close(file.fd);
  }
}

std::optional<FoundFile> DosFiles::FindFirst(std::string_view pattern,
                                             std::uint8_t search_attributes) {
  // The last search's listing goes before the new one is read: a large
  // directory is never held twice.
  search_view_.Clear();
  search_view_ = ReadDirectoryView(directory_, on_long_call);
  search_pattern_ = std::string(pattern);
  search_attributes_ = search_attributes;
  search_next_ = 0;
  return FindNext();
}

std::optional<FoundFile> DosFiles::FindNext() {
  constexpr std::uint8_t kAlwaysFound = attribute::kReadOnly | attribute::kArchive;
  while (search_next_ < search_view_.size()) {
    const DirectoryEntry entry = search_view_[search_next_++];
    const bool wanted = (entry.attributes & ~(search_attributes_ | kAlwaysFound)) == 0;
    const bool a_file = entry.regular || (entry.attributes & attribute::kDirectory) != 0;
    if (wanted && a_file && MatchesPattern(entry.dos_name, search_pattern_)) {
      return FoundFile{std::string(entry.dos_name), entry.attributes, entry.size_bytes};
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
  std::optional<std::string> host_name;  // a regular file's
  if (const auto listed = search_view_.Find(dos_name)) {
    if (listed->regular) host_name = std::string(listed->host_name);
  } else {
    const DirectoryView fresh = ReadDirectoryView(directory_, on_long_call);
    const auto found = fresh.Find(dos_name);
    if (found && found->regular) host_name = std::string(found->host_name);
  }
  if (!host_name) return std::nullopt;

  // O_NONBLOCK: a FIFO swapped in since the listing must not hang the open.
  const int fd =
      ::open((directory_ / *host_name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
