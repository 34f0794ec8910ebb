#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "kit/types.h"
#include "pc/machine.h"
#include "tests/support/program_run.h"
#include "viewer/sauce.h"

namespace {

using testing_support::TempDir;

namespace field = viewer::sauce_field;

// Text padded with blanks to the field's width, in its place in the record.
void Put(std::string& record, viewer::SauceField where, std::string_view text) {
  std::string padded(text.substr(0, where.bytes));
  padded.resize(where.bytes, ' ');
  record.replace(where.offset, where.bytes, padded);
}

// A SAUCE record with a blank-padded title and author and n comment lines
// announced. The id goes in last, as given: one longer than five bytes runs
// into the version.
std::string Record(std::uint8_t comment_lines, std::string_view id = "SAUCE") {
  std::string record(viewer::kSauceRecordBytes, '\0');
  Put(record, field::Version, "00");
  Put(record, field::Title, "Harbour at Dusk");
  Put(record, field::Author, "Mira");
  // Group, date and the rest up to the count hold noise: bytes equal to their offsets.
  for (std::size_t i = field::Group.offset; i < field::Comments.offset; ++i) {
    record[i] = static_cast<char>(i);
  }
  record[field::Comments.offset] = static_cast<char>(comment_lines);
  record.replace(field::ID.offset, id.size(), id);
  return record;
}

// Art, 0x1A, a COMNT block of stored lines (line i all 'a' + i), the record.
std::string ArtFile(std::uint8_t announced, int stored, std::size_t art_bytes = 2000) {
  std::string file(art_bytes, 'x');
  file += '\x1a';
  if (stored > 0) {
    file += viewer::kSauceCommentId;
    for (int i = 0; i < stored; ++i) {
      file += std::string(viewer::kSauceCommentLineBytes, static_cast<char>('a' + i % 26));
    }
  }
  return file + Record(announced);
}

std::span<const std::uint8_t> Name(std::string_view name) {
  return kit::Bytes(name);
}

class SauceTest : public ::testing::Test {
 protected:
  SauceTest() : machine(pc::MachineOptions{.current_directory = dir.path()}) {}
  // Writes a file and lists the directory again, as the browser does before
  // reading: DOS opens names as the last search showed them.
  void Write(std::string_view name, std::string_view bytes) {
    dir.Write(name, bytes);
    machine.dos_files.FindFirst("*.*", 0);
  }
  bool Read(std::string_view name) {
    const bool found = reader.ReadSauce(machine, Name(name));
    EXPECT_EQ(machine.dos_files.OpenCount(), 0u) << "file left open: " << name;
    return found;
  }
  bool CommentsAreZero(std::size_t from = 0) const {
    return std::all_of(reader.SauceComments.begin() + static_cast<long>(from),
                       reader.SauceComments.end(), [](std::uint8_t b) { return b == 0; });
  }
  std::string Text(std::span<const std::uint8_t> bytes) const {
    return std::string(bytes.begin(), bytes.end());
  }

  TempDir dir;
  pc::Machine machine;
  viewer::SauceReader reader;
};

TEST(SauceRecordTest, IdIsFiveUpperCaseLetters) {
  struct Case {
    std::string_view id;
    bool sauce;
  };
  for (const Case c : {Case{"SAUCE", true}, Case{"SAUCE\xff\x01", true}, Case{"sauce", false},
                       Case{"Sauce", false}, Case{"SAUCX", false}, Case{"", false}}) {
    const std::string record = Record(0, c.id);
    const auto bytes = std::span<const std::uint8_t, viewer::kSauceRecordBytes>(
        reinterpret_cast<const std::uint8_t*>(record.data()), viewer::kSauceRecordBytes);
    EXPECT_EQ(viewer::IsSauceRecord(bytes), c.sauce) << c.id;
  }
}

TEST_F(SauceTest, TitleAndAuthorAsStored) {
  Write("ART.ANS", ArtFile(0, 0));
  ASSERT_TRUE(Read("ART.ANS"));
  EXPECT_EQ(Text(reader.Title()), "Harbour at Dusk" + std::string(20, ' '));
  EXPECT_EQ(Text(reader.Author()), "Mira" + std::string(16, ' '));
  EXPECT_STREQ(reader.SauceName.data(), "ART.ANS");
  EXPECT_TRUE(CommentsAreZero());  // n = 0: the block is not read
}

// How much of the comment block reaches the 645-byte buffer for each count.
TEST_F(SauceTest, CommentBlockByCount) {
  struct Case {
    std::uint8_t lines;
    std::size_t filled;        // bytes delivered from the block's start
    std::size_t record_at;     // where the copy of the record starts
    std::size_t record_bytes;  // how much of that copy fits
  };
  const Case cases[] = {
      {1, 197, 69, 128}, {2, 261, 133, 128}, {7, 581, 453, 128}, {8, 645, 517, 128},
      {9, 645, 581, 64}, {10, 645, 0, 0},    {200, 645, 0, 0},   {255, 645, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string file = ArtFile(c.lines, c.lines);
    Write("ART.ANS", file);
    ASSERT_TRUE(Read("ART.ANS")) << int{c.lines};
    const auto comments = std::span<const std::uint8_t>(reader.SauceComments);
    EXPECT_EQ(Text(comments.first(5)), "COMNT") << int{c.lines};
    const std::size_t shown_lines = std::min<std::size_t>(c.lines, 10);
    for (std::size_t i = 0; i < shown_lines; ++i) {
      EXPECT_EQ(Text(comments.subspan(5 + 64 * i, 64)),
                std::string(64, static_cast<char>('a' + i % 26)))
          << int{c.lines} << " line " << i;
    }
    if (c.record_bytes > 0) {
      EXPECT_TRUE(std::equal(reader.SauceRecord.begin(),
                             reader.SauceRecord.begin() + static_cast<long>(c.record_bytes),
                             comments.begin() + static_cast<long>(c.record_at)))
          << int{c.lines};
    }
    EXPECT_TRUE(CommentsAreZero(c.filled)) << int{c.lines};
  }
}

TEST_F(SauceTest, CountBeyondTheFile) {
  // 64 * 40 + 133 bytes do not fit a 1129-byte file: still found, no comments.
  Write("ART.ANS", ArtFile(40, 0, 1000));
  EXPECT_TRUE(Read("ART.ANS"));
  EXPECT_TRUE(CommentsAreZero());
  // A count above the lines stored that still fits: whatever lies at that distance.
  const std::string file = ArtFile(3, 1);
  Write("ART.ANS", file);
  EXPECT_TRUE(Read("ART.ANS"));
  const std::size_t block = 64 * 3 + 133;
  EXPECT_EQ(Text(std::span(reader.SauceComments).first(block)), file.substr(file.size() - block));
}

TEST_F(SauceTest, FilesThatAreNotFound) {
  struct Case {
    std::string_view name;
    std::string bytes;
    bool found;
  };
  const Case cases[] = {
      {"EXACT.ANS", Record(0), true},                  // the record is the whole file
      {"EXACT.ASC", Record(5), true},                  // comments cannot fit: still found
      {"SHORT.ANS", Record(0).substr(0, 127), false},  // 127 bytes
      {"EMPTY.ANS", "", false},
      {"LOWER.ANS", std::string(300, 'x') + Record(0, "sauce"), false},
      {"PLAIN.ANS", std::string(5000, 'x'), false},
      {"TRAILER.ANS", Record(0) + "\r\n", false},  // record not at the very end
  };
  for (const Case& c : cases) {
    Write(c.name, c.bytes);
    EXPECT_EQ(Read(c.name), c.found) << c.name;
    if (!c.found && c.bytes.size() < 128) {
      EXPECT_EQ(reader.SauceRecord, decltype(reader.SauceRecord){}) << c.name;
    }
    EXPECT_TRUE(CommentsAreZero()) << c.name;
  }
  // Without the ID the record buffer holds the file's last 128 bytes.
  EXPECT_FALSE(Read("LOWER.ANS"));
  EXPECT_EQ(reader.SauceRecord[0], 's');
}

TEST_F(SauceTest, NamesThatOpenNothing) {
  Write("ART.ANS", ArtFile(1, 1));
  ASSERT_TRUE(Read("ART.ANS"));
  EXPECT_FALSE(Read(""));
  EXPECT_EQ(reader.SauceRecord, decltype(reader.SauceRecord){});  // cleared first
  EXPECT_FALSE(Read("MISSING.ANS"));
  EXPECT_STREQ(reader.SauceName.data(), "MISSING.ANS");
  const std::string long_name(81, 'A');
  EXPECT_FALSE(Read(long_name));
  EXPECT_STREQ(reader.SauceName.data(), "MISSING.ANS");  // too long to copy: left as it was
  const std::string longest(80, 'A');
  EXPECT_FALSE(Read(longest));
  EXPECT_EQ(std::string(reader.SauceName.data()), longest);
}

// Listed as a file, then gone or swapped for something that is not one.
TEST_F(SauceTest, FileChangedAfterListing) {
  for (const char* name : {"GONE.ANS", "FIFO.ANS", "DIR.ANS"}) dir.Write(name, ArtFile(0, 0));
  ASSERT_TRUE(machine.dos_files.FindFirst("*.ANS", 0));
  dir.SpoilListedFiles();
  for (const char* name : {"GONE.ANS", "FIFO.ANS", "DIR.ANS"}) {
    EXPECT_FALSE(Read(name)) << name;
    EXPECT_TRUE(CommentsAreZero()) << name;
  }
}

// Only the end of a file is read: a 2 GB sparse file costs two small reads.
TEST_F(SauceTest, HugeSparseFile) {
  const auto path = dir.Write("HUGE.ANS", "");
  const std::string record = Record(9);
  const off_t size = 0x7FFFFFFF;
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, record.data(), record.size(), size - 128), 128);
  ::close(fd);
  machine.dos_files.FindFirst("*.*", 0);
  ASSERT_TRUE(Read("HUGE.ANS"));
  EXPECT_EQ(Text(reader.Title()).substr(0, 7), "Harbour");
  EXPECT_TRUE(std::all_of(reader.SauceComments.begin(), reader.SauceComments.begin() + 581,
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(reader.SauceComments[581], 'S');  // the record's copy starts after 9 lines
}

TEST(SauceArtTest, RecordsOfRealFiles) {
  struct Case {
    std::string_view name;
    bool found;
    std::string_view title;
    std::string_view author;
    std::uint8_t comment_lines;
  };
  const Case cases[] = {
      {"PO-1LINE.ANS", true, "1line", "pogue", 1},
      {"ZO-EAGLE.ANS", true, "flying eagle tutorial", "enzo", 3},
      {"BS-ALOVE.ANS", true, "ansilove", "burps", 0},
      {"JAH-MENU.ANS", true, "menu", "jah", 0},  // no 0x1A before it
      {"ONELINER.ANS", false, "", "", 0},        // damaged: ID 41 bytes from the end
      {"KIA3A.ANS", false, "", "", 0},
  };
  if (const auto missing = testing_support::MissingArtCorpus(KB_SHARED_ART_DIR)) {
    GTEST_SKIP() << *missing;
  }
  pc::Machine machine(pc::MachineOptions{.current_directory = KB_SHARED_ART_DIR});
  viewer::SauceReader reader;
  for (const Case& c : cases) {
    EXPECT_EQ(reader.ReadSauce(machine, Name(c.name)), c.found) << c.name;
    if (!c.found) continue;
    const std::string title(reader.Title().begin(), reader.Title().end());
    const std::string author(reader.Author().begin(), reader.Author().end());
    EXPECT_EQ(title.substr(0, c.title.size()), c.title) << c.name;
    EXPECT_EQ(author.substr(0, c.author.size()), c.author) << c.name;
    EXPECT_EQ(viewer::SauceCommentLines(reader.SauceRecord), c.comment_lines) << c.name;
    if (c.comment_lines > 0) {
      EXPECT_EQ(std::string(reader.SauceComments.begin(), reader.SauceComments.begin() + 5),
                "COMNT")
          << c.name;
    }
  }
  EXPECT_EQ(machine.dos_files.OpenCount(), 0u);
}

}  // namespace
