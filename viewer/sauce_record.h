// The SAUCE record's layout: 128 bytes at the very end of an art file, after
// the end-of-file mark and an optional comment block. The one table of its
// fields, for the reader, the stamper and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace viewer {

inline constexpr std::size_t kSauceRecordBytes = 128;

// A field's first byte within the record and its length. Text fields are
// padded with blanks; numbers are little-endian.
struct SauceField {
  std::size_t offset = 0;
  std::size_t bytes = 0;
  constexpr std::size_t end() const { return offset + bytes; }
};

namespace sauce_field {
inline constexpr SauceField ID{0, 5};       // "SAUCE"
inline constexpr SauceField Version{5, 2};  // "00"
inline constexpr SauceField Title{7, 35};
inline constexpr SauceField Author{42, 20};
inline constexpr SauceField Group{62, 20};
inline constexpr SauceField Date{82, 8};      // CCYYMMDD
inline constexpr SauceField FileSize{90, 4};  // the bytes before the trailer
inline constexpr SauceField DataType{94, 1};
inline constexpr SauceField FileType{95, 1};
inline constexpr SauceField TInfo1{96, 2};
inline constexpr SauceField TInfo2{98, 2};
inline constexpr SauceField TInfo3{100, 2};
inline constexpr SauceField TInfo4{102, 2};
inline constexpr SauceField Comments{104, 1};  // comment lines stored before the record
inline constexpr SauceField Flags{105, 1};
inline constexpr SauceField Filler{106, 22};
}  // namespace sauce_field

// Every field in record order: together they fill the record without a gap.
inline constexpr std::array kSauceFields = {
    sauce_field::ID,       sauce_field::Version,  sauce_field::Title,    sauce_field::Author,
    sauce_field::Group,    sauce_field::Date,     sauce_field::FileSize, sauce_field::DataType,
    sauce_field::FileType, sauce_field::TInfo1,   sauce_field::TInfo2,   sauce_field::TInfo3,
    sauce_field::TInfo4,   sauce_field::Comments, sauce_field::Flags,    sauce_field::Filler};

constexpr bool SauceFieldsFillTheRecord() {
  std::size_t at = 0;
  for (const SauceField& field : kSauceFields) {
    if (field.offset != at) return false;
    at = field.end();
  }
  return at == kSauceRecordBytes;
}
static_assert(SauceFieldsFillTheRecord());

inline constexpr std::string_view kSauceId = "SAUCE";
inline constexpr std::string_view kSauceVersion = "00";

// The comment block: its ID, then the announced number of 64-byte lines.
inline constexpr std::string_view kSauceCommentId = "COMNT";
inline constexpr std::size_t kSauceCommentLineBytes = 64;

// The comment block with its record: "COMNT", n lines, the 128-byte record.
constexpr std::int32_t SauceCommentBlockBytes(std::uint8_t lines) {
  return static_cast<std::int32_t>(kSauceCommentId.size() + kSauceCommentLineBytes * lines +
                                   kSauceRecordBytes);
}

}  // namespace viewer
