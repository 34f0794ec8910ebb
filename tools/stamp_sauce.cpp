// stamp_sauce: appends 0x1A, an optional comment block and a 128-byte SAUCE
// record to a file, after the part a loader reads. A file that already ends
// in a stamp gets it replaced, so stamping twice leaves one trailer.
//   stamp_sauce --title T --author A --group G --date CCYYMMDD --size N
//               [--datatype N] [--filetype N] [--tinfo T1,T2,T3,T4]
//               [--comment LINE]... FILE
// Text goes in as the bytes given (code page 437 for art), padded with blanks.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/sauce_record.h"

namespace {

using viewer::kSauceRecordBytes;
using viewer::SauceField;
namespace field = viewer::sauce_field;

constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::size_t kMaxCommentLines = 255;  // the count is one byte

struct Fields {
  std::string title;
  std::string author;
  std::string group;
  std::string date;
  std::uint32_t file_size = 0;
  std::uint8_t data_type = 0;
  std::uint8_t file_type = 0;
  std::array<std::uint16_t, 4> type_info{};
  std::vector<std::string> comments;
};

using Record = std::array<std::uint8_t, kSauceRecordBytes>;

// Blank-padded text over bytes; false when the text does not fit.
bool PutText(std::uint8_t* at, std::size_t width, std::string_view text) {
  if (text.size() > width) return false;
  std::memset(at, ' ', width);
  std::memcpy(at, text.data(), text.size());
  return true;
}

bool PutText(Record& record, SauceField where, std::string_view text) {
  return PutText(record.data() + where.offset, where.bytes, text);
}

void PutLittleEndian(Record& record, SauceField where, std::uint32_t value) {
  for (std::size_t i = 0; i < where.bytes; ++i) {
    record[where.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// The record, or an empty one and the reason. Flags and filler stay 0.
std::optional<Record> BuildRecord(const Fields& fields, std::string& error) {
  Record record{};
  PutText(record, field::ID, viewer::kSauceId);
  PutText(record, field::Version, viewer::kSauceVersion);
  if (!PutText(record, field::Title, fields.title)) error = "title longer than 35";
  if (!PutText(record, field::Author, fields.author)) error = "author longer than 20";
  if (!PutText(record, field::Group, fields.group)) error = "group longer than 20";
  if (fields.date.size() != field::Date.bytes ||
      fields.date.find_first_not_of("0123456789") != std::string::npos) {
    error = "date must be 8 digits, CCYYMMDD";
  }
  for (const std::string& line : fields.comments) {
    if (line.size() > viewer::kSauceCommentLineBytes) error = "comment line longer than 64";
  }
  if (fields.comments.size() > kMaxCommentLines) error = "more than 255 comment lines";
  if (!error.empty()) return std::nullopt;
  PutText(record, field::Date, fields.date);
  PutLittleEndian(record, field::FileSize, fields.file_size);
  PutLittleEndian(record, field::DataType, fields.data_type);
  PutLittleEndian(record, field::FileType, fields.file_type);
  const SauceField type_info[] = {field::TInfo1, field::TInfo2, field::TInfo3, field::TInfo4};
  for (std::size_t i = 0; i < fields.type_info.size(); ++i) {
    PutLittleEndian(record, type_info[i], fields.type_info[i]);
  }
  PutLittleEndian(record, field::Comments, static_cast<std::uint32_t>(fields.comments.size()));
  return record;
}

// 0x1A, the comment block if there are lines, then the record.
std::vector<char> Trailer(const Fields& fields, const Record& record) {
  std::vector<char> out{static_cast<char>(kEndOfFile)};
  if (!fields.comments.empty()) {
    out.insert(out.end(), viewer::kSauceCommentId.begin(), viewer::kSauceCommentId.end());
    for (const std::string& line : fields.comments) {
      std::array<std::uint8_t, viewer::kSauceCommentLineBytes> padded{};
      PutText(padded.data(), padded.size(), line);
      out.insert(out.end(), padded.begin(), padded.end());
    }
  }
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// The length of the stamp the file ends in, as this tool writes it: 0x1A,
// the comment block its record announces, the record. 0 when there is none.
std::size_t StampBytes(const std::vector<char>& bytes) {
  if (bytes.size() < kSauceRecordBytes + 1) return 0;
  const char* record = bytes.data() + bytes.size() - kSauceRecordBytes;
  if (std::string_view(record + field::ID.offset, field::ID.bytes) != viewer::kSauceId) return 0;
  const auto lines = static_cast<std::uint8_t>(record[field::Comments.offset]);
  const std::size_t stamp =
      1 + (lines == 0 ? kSauceRecordBytes
                      : static_cast<std::size_t>(viewer::SauceCommentBlockBytes(lines)));
  if (bytes.size() < stamp) return 0;
  const char* start = bytes.data() + bytes.size() - stamp;
  if (static_cast<std::uint8_t>(start[0]) != kEndOfFile) return 0;
  if (lines != 0 &&
      std::string_view(start + 1, viewer::kSauceCommentId.size()) != viewer::kSauceCommentId) {
    return 0;
  }
  return stamp;
}

// A whole decimal number, nothing after it.
template <class Number>
bool ParseNumber(std::string_view text, Number& into) {
  const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), into);
  return result == std::errc{} && end == text.data() + text.size();
}

// "T1,T2,T3,T4", each 0-65535.
bool ParseTypeInfo(std::string_view text, std::array<std::uint16_t, 4>& into) {
  for (std::size_t i = 0; i < into.size(); ++i) {
    const std::size_t comma = i + 1 < into.size() ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !ParseNumber(text.substr(0, comma), into[i])) {
      return false;
    }
    text.remove_prefix(comma == text.size() ? comma : comma + 1);
  }
  return true;
}

int Usage() {
  std::cerr << "usage: stamp_sauce --title T --author A --group G --date CCYYMMDD --size N\n"
               "                   [--datatype N] [--filetype N] [--tinfo T1,T2,T3,T4]\n"
               "                   [--comment LINE]... FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Fields fields;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--title" && has_value) {
      fields.title = argv[++i];
    } else if (arg == "--author" && has_value) {
      fields.author = argv[++i];
    } else if (arg == "--group" && has_value) {
      fields.group = argv[++i];
    } else if (arg == "--date" && has_value) {
      fields.date = argv[++i];
    } else if (arg == "--size" && has_value) {
      if (!ParseNumber(argv[++i], fields.file_size)) return Usage();
    } else if (arg == "--datatype" && has_value) {
      if (!ParseNumber(argv[++i], fields.data_type)) return Usage();
    } else if (arg == "--filetype" && has_value) {
      if (!ParseNumber(argv[++i], fields.file_type)) return Usage();
    } else if (arg == "--tinfo" && has_value) {
      if (!ParseTypeInfo(argv[++i], fields.type_info)) return Usage();
    } else if (arg == "--comment" && has_value) {
      fields.comments.emplace_back(argv[++i]);
    } else if (path.empty() && !arg.starts_with("--")) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  std::string error;
  const auto record = BuildRecord(fields, error);
  if (!record) {
    std::cerr << "stamp_sauce: " << error << "\n";
    return 1;
  }

  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) {
    std::cerr << "stamp_sauce: cannot read " << path << "\n";
    return 1;
  }
  in.close();
  bytes.resize(bytes.size() - StampBytes(bytes));
  const std::vector<char> trailer = Trailer(fields, *record);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());

  // Written in place, so the file keeps its mode bits (an executable stays one).
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "stamp_sauce: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}
