// DOS file services over a host directory, shown as DOS would show it
// (pc/directory_view.h).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/directory_view.h"

namespace pc {

// DOS wildcard match ('*' and '?') of an upper-case 8.3 name.
bool MatchesPattern(std::string_view dos_name, std::string_view pattern);

struct FoundFile {
  std::string name;
  std::uint8_t attributes = 0;
  std::uint32_t size_bytes = 0;
};

// int 21h functions 3Dh, 3Eh, 3Fh, 42h, 4Eh, 4Fh over the current directory.
class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path directory) : directory_(std::move(directory)) {}
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  const std::filesystem::path& Directory() const { return directory_; }

  // Called now and then while a call takes host time: every 256 directory
  // entries read and every 4 KiB read from a file.
  std::function<void()> on_long_call;

  // 4Eh/4Fh: only entries whose attributes are all within the search
  // attributes (besides read-only and archive) are found; non-regular files never.
  std::optional<FoundFile> FindFirst(std::string_view pattern, std::uint8_t search_attributes);
  std::optional<FoundFile> FindNext();

  // 3Dh, read only. Opens regular files only, and never blocks.
  std::optional<std::uint16_t> Open(std::string_view name);
  // 42h with origin 2: the new position from the end; fails before the start.
  std::optional<std::uint32_t> SeekFromEnd(std::uint16_t handle, std::int32_t offset);
  // 3Fh: the number of bytes read, 0 at the end of the file. A single byte
  // already in the file's sector buffer is handed out here, with no call: the
  // pager reads whole files one byte at a time.
  std::optional<std::size_t> Read(std::uint16_t handle, std::span<std::uint8_t> into) {
    const std::ptrdiff_t got =
        into.size() == 1 && TakeBufferedByte(handle, into[0]) ? 1 : ReadThroughBuffer(handle, into);
    if (got < 0) return std::nullopt;
    return static_cast<std::size_t>(got);
  }
  // 3Eh.
  bool Close(std::uint16_t handle);
  std::size_t OpenCount() const;

 private:
  struct OpenFile {
    int fd = -1;
    std::uint64_t buffer_position = 0;  // of buffer[0] in the file
    std::array<std::uint8_t, 4096> buffer{};
    std::size_t buffered = 0;   // bytes in buffer from buffer_at on
    std::size_t buffer_at = 0;  // the next byte handed out
  };
  static constexpr std::uint16_t kFirstHandle = 5;  // 0-4 are DOS's own
  static constexpr std::size_t kHandles = 15;

  OpenFile* Lookup(std::uint16_t handle);
  // The next byte of the file when the sector buffer holds it. A closed
  // file holds nothing buffered.
  bool TakeBufferedByte(std::uint16_t handle, std::uint8_t& into) {
    // Handles below the first wrap round to a slot past the last.
    const std::size_t slot = static_cast<std::uint16_t>(handle - kFirstHandle);
    if (slot >= kHandles) return false;
    OpenFile& file = files_[slot];
    if (file.buffer_at == file.buffered) return false;
    into = file.buffer[file.buffer_at++];
    return true;
  }
  // Read's general case, refilling the buffer as often as it runs dry: the
  // bytes read, or -1 when an error came before any.
  std::ptrdiff_t ReadThroughBuffer(std::uint16_t handle, std::span<std::uint8_t> into);

  std::filesystem::path directory_;
  DirectoryView search_view_;
  std::string search_pattern_;
  std::uint8_t search_attributes_ = 0;
  std::size_t search_next_ = 0;
  std::array<OpenFile, kHandles> files_{};
};

}  // namespace pc
