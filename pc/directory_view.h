// The current directory as DOS shows it: every host entry under an upper-case
// 8.3 name, in the order DOS finds them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

namespace attribute {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace attribute

// One host directory entry under its DOS name; the names are views into the
// DirectoryView that holds it.
struct DirectoryEntry {
  std::string_view dos_name;   // upper-case 8.3, an alias STEM~N.EXT where needed
  std::string_view host_name;  // the name on the host file system
  std::uint8_t attributes = 0;
  bool regular = false;  // a regular file (through a symlink too): the only kind DOS sees as a file
  std::uint32_t size_bytes = 0;
};

// A listing keeps no more than it needs, since a directory may hold millions
// of entries: the host names in one block of characters, and for each entry
// 24 bytes (where it is in the block, its DOS name, attributes and size).
class DirectoryView {
 public:
  class Iterator {
   public:
    Iterator(const DirectoryView& view, std::size_t index) : view_(&view), index_(index) {}
    DirectoryEntry operator*() const { return (*view_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const DirectoryView* view_;
    std::size_t index_;
  };

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  DirectoryEntry operator[](std::size_t index) const;
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, entries_.size()}; }
  // The entry listed under dos_name (upper-case), if any.
  std::optional<DirectoryEntry> Find(std::string_view dos_name) const;
  // Empties the listing and gives its memory back (assigning an empty one
  // would keep the block of names: a short string is copied into it).
  void Clear();

 private:
  // An 8.3 name is at most 12 characters; shorter ones end in NULs.
  using DosName = std::array<char, 12>;
  struct Entry {
    std::uint32_t host_at = 0;  // where the host name starts in host_names_
    std::uint32_t size_bytes = 0;
    DosName dos_name{};            // all NULs while the entry has none
    std::uint8_t host_length = 0;  // host names are at most 255 bytes
    std::uint8_t attributes = 0;
    bool regular = false;
  };

  friend DirectoryView ReadDirectoryView(const std::filesystem::path& directory,
                                         const std::function<void()>& progress);
  std::string_view HostName(const Entry& entry) const {
    return std::string_view(host_names_).substr(entry.host_at, entry.host_length);
  }
  static std::string_view NameOf(const DosName& name);
  void SortByHostName();
  void GiveDosNames();
  // Aliases STEM~N.EXT for the entries without a DOS name, in listing order;
  // taken are the entries holding 8.3 names, ordered by name.
  void GiveAliases(const std::vector<std::uint32_t>& taken);
  bool IsTaken(const std::vector<std::uint32_t>& taken, std::string_view name) const;

  std::string host_names_;
  std::vector<Entry> entries_;
};

// Every host entry, ordered by host name byte-wise (the order a directory
// gets when files are copied in by name), with unique DOS names. progress, if
// given, is called every kEntriesPerProgress entries read.
inline constexpr std::size_t kEntriesPerProgress = 256;
DirectoryView ReadDirectoryView(const std::filesystem::path& directory,
                                const std::function<void()>& progress = {});

// True when name is already a DOS 8.3 name once upper-cased.
bool IsDosName(std::string_view name);

}  // namespace pc
