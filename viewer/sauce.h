// The SAUCE record reader: title, author and comments from an art file's trailer.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/machine.h"
#include "viewer/sauce_record.h"

namespace viewer {

inline constexpr std::size_t kSauceCommentBytes = 645;  // ID, 10 lines and 5 bytes more
inline constexpr std::size_t kSauceNameChars = 80;

// True when a 128-byte trailer carries the ID "SAUCE" (upper case; the version
// bytes after it are not looked at).
bool IsSauceRecord(std::span<const std::uint8_t, kSauceRecordBytes> record);
// The number of 64-byte comment lines the record announces.
inline std::uint8_t SauceCommentLines(std::span<const std::uint8_t, kSauceRecordBytes> record) {
  return record[sauce_field::Comments.offset];
}

struct SauceReader {
  std::array<std::uint8_t, kSauceRecordBytes> SauceRecord{};
  std::array<std::uint8_t, kSauceCommentBytes> SauceComments{};
  std::array<char, kSauceNameChars + 1> SauceName{};  // up to 80 characters and a zero

  void ClearSauce();
  // True when the file's last 128 bytes begin with "SAUCE". Reads at most
  // 128 + 645 bytes near the end. A name over 80 characters gives false
  // without opening anything and leaves SauceName as it was.
  bool ReadSauce(pc::Machine& machine, std::span<const std::uint8_t> name);

  std::span<const std::uint8_t, sauce_field::Title.bytes> Title() const {
    return Field<sauce_field::Title>();
  }
  std::span<const std::uint8_t, sauce_field::Author.bytes> Author() const {
    return Field<sauce_field::Author>();
  }

 private:
  template <SauceField field>
  std::span<const std::uint8_t, field.bytes> Field() const {
    return std::span<const std::uint8_t, kSauceRecordBytes>(SauceRecord)
        .subspan<field.offset, field.bytes>();
  }
};

}  // namespace viewer
