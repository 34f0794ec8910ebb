// Helpers for whole-program runs of kelvix: art files with SAUCE trailers in
// a temporary directory, and readable views of the list on the text page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kit/types.h"
#include "pc/machine.h"
#include "tests/support/program_run.h"
#include "viewer/sauce_record.h"
#include "viewer/viewer.h"

namespace kelvix_test {

// Text padded with blanks to the field's width, in its place in the record.
inline void PutSauceText(std::string& record, viewer::SauceField where, std::string_view text) {
  std::string padded(text.substr(0, where.bytes));
  padded.resize(where.bytes, ' ');
  record.replace(where.offset, where.bytes, padded);
}

// body, the end-of-file mark, an optional comment block, then the 128-byte
// record. Title and author are padded with blanks to 35 and 20 bytes, as a
// SAUCE writer does; pass exactly 35 and 20 bytes to control every byte.
inline std::string WithSauce(std::string_view body, std::string_view title, std::string_view author,
                             int comment_lines = 0) {
  namespace field = viewer::sauce_field;
  std::string out(body);
  out += '\x1A';
  if (comment_lines > 0) {
    out += viewer::kSauceCommentId;
    for (int line = 0; line < comment_lines; ++line) {
      out += std::string(viewer::kSauceCommentLineBytes, static_cast<char>('a' + line % 26));
    }
  }
  std::string record(viewer::kSauceRecordBytes, '\0');
  record.replace(field::ID.offset, field::ID.bytes, viewer::kSauceId);
  record.replace(field::Version.offset, field::Version.bytes, viewer::kSauceVersion);
  PutSauceText(record, field::Title, title);
  PutSauceText(record, field::Author, author);
  const auto size = static_cast<std::uint32_t>(body.size());
  for (std::size_t i = 0; i < field::FileSize.bytes; ++i) {
    record[field::FileSize.offset + i] = static_cast<char>(size >> (8 * i));
  }
  record[field::DataType.offset] = 1;  // characters
  record[field::FileType.offset] = 1;  // ANSI
  record[field::Comments.offset] = static_cast<char>(comment_lines);
  return out + record;
}

// The raw code page 437 bytes of columns first to last of a row, from 1.
inline std::string Cells(const pc::Machine& machine, int row, int first, int last) {
  const auto text = machine.video.TextMemory();
  std::string out;
  for (int column = first; column <= last; ++column) {
    out += static_cast<char>(text[kit::CellByte(column, row)]);
  }
  return out;
}

inline kit::Attribute AttributeAt(const pc::Machine& machine, int column, int row) {
  return machine.video.TextMemory()[kit::CellByte(column, row) + 1];
}

// The names on list rows 13 to 22, leading blanks dropped; "" for an empty row.
inline std::vector<std::string> ShownNames(const pc::Machine& machine) {
  std::vector<std::string> names;
  for (int row = 13; row <= 22; ++row) {
    const std::string name = Cells(machine, row, 6, 17);
    const auto first = name.find_first_not_of(' ');
    names.push_back(first == std::string::npos ? "" : name.substr(first));
  }
  return names;
}

// The list row (13 to 22) whose columns 5 to 75 carry the bar attribute; 0 for none.
inline int BarRow(const pc::Machine& machine) {
  int found = 0;
  for (int row = 13; row <= 22; ++row) {
    bool bar = true;
    for (int column = 5; column <= 75; ++column)
      bar = bar && AttributeAt(machine, column, row) == 0x1F;
    if (bar) {
      if (found != 0) return -1;  // two bars
      found = row;
    }
  }
  return found;
}

// A run of kelvix in dir; the run ends on the script (exit 124) unless it presses Escape.
inline testing_support::ProgramRun RunKelvix(const testing_support::TempDir& dir,
                                             std::string_view keys,
                                             std::size_t heap_bytes = pc::kDefaultHeapBytes) {
  return testing_support::RunHeadless(viewer::RunViewer, keys,
                                      {.current_directory = dir.path(), .heap_bytes = heap_bytes});
}

// NAME000.EXT, NAME001.EXT, ...
inline std::string Numbered(std::string_view stem, int i, std::string_view extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%.*s%03d.%.*s", static_cast<int>(stem.size()), stem.data(), i,
                static_cast<int>(extension.size()), extension.data());
  return name;
}

// count numbered files with a one-line body each.
inline void WriteNumbered(const testing_support::TempDir& dir, std::string_view stem,
                          std::string_view extension, int count) {
  for (int i = 0; i < count; ++i) dir.Write(Numbered(stem, i, extension), "art\r\n");
}

inline std::string Repeat(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += keys;
    out += ' ';
  }
  return out;
}

}  // namespace kelvix_test
