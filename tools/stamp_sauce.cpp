// stamp_sauce: appends 0x1A and a 128-byte SAUCE record to a file, after the
// part a loader reads. A file that already ends in a stamp gets it replaced,
// so stamping twice leaves one trailer.
//   stamp_sauce --title T --author A --group G --date CCYYMMDD --size N
//               [--tinfo T1,T2,T3,T4] FILE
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

namespace {

constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kTrailerBytes = kRecordBytes + 1;  // the end-of-file mark first
constexpr std::uint8_t kEndOfFile = 0x1A;

struct Fields {
  std::string title;
  std::string author;
  std::string group;
  std::string date;
  std::uint32_t file_size = 0;
  std::array<std::uint16_t, 4> type_info{};
};

using Record = std::array<std::uint8_t, kRecordBytes>;

// Blank-padded text field; false when the text does not fit.
bool PutText(Record& record, std::size_t at, std::size_t width, std::string_view text) {
  if (text.size() > width) return false;
  std::memset(record.data() + at, ' ', width);
  std::memcpy(record.data() + at, text.data(), text.size());
  return true;
}

void PutLittleEndian(Record& record, std::size_t at, std::uint32_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// The version 00 layout: ID, version, title, author, group, date, file size,
// data type, file type, type information 1-4, comment count, flags, filler.
std::optional<Record> BuildRecord(const Fields& fields, std::string& error) {
  Record record{};  // data type, file type, comments, flags and filler stay 0
  std::memcpy(record.data(), "SAUCE00", 7);
  if (!PutText(record, 7, 35, fields.title)) error = "title longer than 35";
  if (!PutText(record, 42, 20, fields.author)) error = "author longer than 20";
  if (!PutText(record, 62, 20, fields.group)) error = "group longer than 20";
  if (fields.date.size() != 8 || fields.date.find_first_not_of("0123456789") != std::string::npos) {
    error = "date must be 8 digits, CCYYMMDD";
  }
  if (!error.empty()) return std::nullopt;
  std::memcpy(record.data() + 82, fields.date.data(), 8);
  PutLittleEndian(record, 90, fields.file_size, 4);
  for (std::size_t i = 0; i < fields.type_info.size(); ++i) {
    PutLittleEndian(record, 96 + 2 * i, fields.type_info[i], 2);
  }
  return record;
}

bool EndsInStamp(const std::vector<char>& bytes) {
  if (bytes.size() < kTrailerBytes) return false;
  const char* trailer = bytes.data() + bytes.size() - kTrailerBytes;
  return static_cast<std::uint8_t>(trailer[0]) == kEndOfFile &&
         std::memcmp(trailer + 1, "SAUCE", 5) == 0;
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
               "                   [--tinfo T1,T2,T3,T4] FILE\n";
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
    } else if (arg == "--tinfo" && has_value) {
      if (!ParseTypeInfo(argv[++i], fields.type_info)) return Usage();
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
  if (EndsInStamp(bytes)) bytes.resize(bytes.size() - kTrailerBytes);
  bytes.push_back(static_cast<char>(kEndOfFile));
  bytes.insert(bytes.end(), record->begin(), record->end());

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
