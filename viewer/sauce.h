// The SAUCE record reader: title, author and comments from an art file's trailer.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/machine.h"

namespace viewer {

inline constexpr std::size_t kSauceRecordBytes = 128;
inline constexpr std::size_t kSauceCommentBytes = 645;  // ID, 10 lines and 5 bytes more
inline constexpr std::size_t kSauceNameChars = 80;

// True when a 128-byte trailer carries the ID "SAUCE" (upper case; the version
// bytes after it are not looked at).
bool IsSauceRecord(std::span<const std::uint8_t, kSauceRecordBytes> record);
// The number of 64-byte comment lines the record announces.
inline std::uint8_t SauceCommentLines(std::span<const std::uint8_t, kSauceRecordBytes> record) {
  return record[104];
}
// The comment block with its record: "COMNT", n lines, the 128-byte record.
constexpr std::int32_t SauceCommentBlockBytes(std::uint8_t lines) {
  return 64 * lines + 133;
}

struct SauceReader {
  std::array<std::uint8_t, kSauceRecordBytes> SauceRecord{};
  std::array<std::uint8_t, kSauceCommentBytes> SauceComments{};
  std::array<char, kSauceNameChars + 1> SauceName{};  // up to 80 characters and a zero

  void ClearSauce();
  // True when the file's last 128 bytes begin with "SAUCE". Reads at most
  // 128 + 645 bytes near the end. A name over 80 characters gives false
  // without opening anything and leaves SauceName as it was.
  bool ReadSauce(pc::Machine& pc, std::span<const std::uint8_t> name);

  std::span<const std::uint8_t, 35> Title() const {
    return std::span<const std::uint8_t, 128>(SauceRecord).subspan<7, 35>();
  }
  std::span<const std::uint8_t, 20> Author() const {
    return std::span<const std::uint8_t, 128>(SauceRecord).subspan<42, 20>();
  }
};

}  // namespace viewer
