#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "pc/dos_files.h"
#include "pc/machine.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::TempDir;

std::vector<std::string> Find(pc::DosFiles& dos, std::string_view pattern,
                              std::uint8_t attributes) {
  std::vector<std::string> names;
  for (auto found = dos.FindFirst(pattern, attributes); found; found = dos.FindNext()) {
    names.push_back(found->name);
  }
  return names;
}

TEST(DosNames, ValidEightThreeNames) {
  struct Case {
    std::string_view name;
    bool valid;
  };
  for (const Case c : {Case{"A.ANS", true}, Case{"logo.ans", true}, Case{"12345678.ABC", true},
                       Case{"NOEXT", true}, Case{"123456789.ANS", false}, Case{"A.ANSI", false},
                       Case{"A.B.ANS", false}, Case{"A B.ANS", false}, Case{"A+B.ANS", false},
                       Case{".ANS", false}, Case{"A.", false}, Case{"caf\xC3\xA9.ans", false}}) {
    EXPECT_EQ(pc::IsDosName(c.name), c.valid) << c.name;
  }
}

TEST(DosNames, WildcardsMatchTheFcbForm) {
  EXPECT_TRUE(pc::MatchesPattern("A.ANS", "*.ANS"));
  EXPECT_TRUE(pc::MatchesPattern("LONGNAME.ANS", "*.ans"));
  EXPECT_FALSE(pc::MatchesPattern("A.ASC", "*.ANS"));
  EXPECT_FALSE(pc::MatchesPattern("A.AN", "*.ANS"));
  EXPECT_FALSE(pc::MatchesPattern("NOEXT", "*.ANS"));
  EXPECT_TRUE(pc::MatchesPattern("AB.ANS", "A?.ANS"));
  EXPECT_FALSE(pc::MatchesPattern("ABC.ANS", "A?.ANS"));
}

TEST(DosFiles, DirectoryAsDosShowsIt) {
  TempDir dir;
  dir.Write("logo.ans", "a");
  dir.Write("A.ANS", "b");
  dir.Write("a.ans", "c");  // equal to A.ANS but for case: listed under an alias
  dir.Write("a very long name.ans", "d");
  dir.Write("two.dots.ans", "e");
  dir.Write("caf\xC3\xA9.ans", "f");
  dir.Write(".hidden.ans", "g");
  dir.Write("NOTART.TXT", "h");
  std::filesystem::create_directory(dir.path() / "DIR.ANS");
  ::mkfifo((dir.path() / "PIPE.ANS").c_str(), 0600);
  std::filesystem::create_symlink(dir.path() / "missing", dir.path() / "DANGLE.ANS");
  std::filesystem::create_symlink(dir.path() / "A.ANS", dir.path() / "LINK.ANS");

  pc::DosFiles dos(dir.path());
  std::vector<std::string> names = Find(dos, "*.ANS", pc::attribute::kArchive);
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"A.ANS", "AVERYL~1.ANS", "A~1.ANS", "CAF__~1.ANS",
                                             "LINK.ANS", "LOGO.ANS", "TWODOT~1.ANS"}));

  // Each alias opens the file it stands for.
  struct Opened {
    std::string_view dos_name;
    char content;
  };
  for (const Opened o :
       {Opened{"A.ANS", 'b'}, Opened{"A~1.ANS", 'c'}, Opened{"averyl~1.ans", 'd'},
        Opened{"TWODOT~1.ANS", 'e'}, Opened{"CAF__~1.ANS", 'f'}, Opened{"LINK.ANS", 'b'}}) {
    const auto handle = dos.Open(o.dos_name);
    ASSERT_TRUE(handle) << o.dos_name;
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_EQ(dos.Read(*handle, buffer), 1u);
    EXPECT_EQ(buffer[0], o.content) << o.dos_name;
    EXPECT_TRUE(dos.Close(*handle));
  }
  // Directories, FIFOs (without blocking), dangling links and paths never open.
  for (const std::string_view name :
       {"DIR.ANS", "PIPE.ANS", "DANGLE.ANS", "../A.ANS", "X/A.ANS", "NOSUCH.ANS", ""}) {
    EXPECT_FALSE(dos.Open(name)) << name;
  }
  EXPECT_EQ(dos.OpenCount(), 0u);
  // Hidden files and directories appear only when the search asks for them.
  names = Find(dos, "*.ANS", pc::attribute::kHidden | pc::attribute::kDirectory);
  EXPECT_NE(std::ranges::find(names, "DIR.ANS"), names.end());
  EXPECT_NE(std::ranges::find(names, "HIDDEN~1.ANS"), names.end());
  EXPECT_EQ(std::ranges::find(names, "PIPE.ANS"), names.end());
}

// Aliases are numbered in listing order from 1, past any name already taken;
// from ~10 on the stem is one shorter, so two stems can share those names.
TEST(DosFiles, AliasNumbersSkipTakenNamesAndShortenTheStemPastNine) {
  TempDir dir;
  dir.Write("LONGNA~2.ANS", "");
  std::vector<std::pair<std::string, std::string>> want{{"LONGNA~2.ANS", "LONGNA~2.ANS"}};
  const std::array<const char*, 11> first_stem{"LONGNA~1.ANS", "LONGNA~3.ANS", "LONGNA~4.ANS",
                                               "LONGNA~5.ANS", "LONGNA~6.ANS", "LONGNA~7.ANS",
                                               "LONGNA~8.ANS", "LONGNA~9.ANS", "LONGN~10.ANS",
                                               "LONGN~11.ANS", "LONGN~12.ANS"};
  for (std::size_t i = 0; i < first_stem.size(); ++i) {
    want.emplace_back("longname " + std::to_string(10 + i) + ".ans", first_stem[i]);
  }
  for (int i = 1; i <= 10; ++i) {
    want.emplace_back("longnb " + std::to_string(10 + i) + ".ans",
                      i <= 9 ? "LONGNB~" + std::to_string(i) + ".ANS" : "LONGN~13.ANS");
  }
  for (const auto& [host, dos] : want) dir.Write(host, "");

  std::vector<std::pair<std::string, std::string>> got;
  for (const pc::DirectoryEntry& entry : pc::ReadDirectoryView(dir.path())) {
    got.emplace_back(entry.host_name, entry.dos_name);
  }
  std::ranges::sort(want);
  EXPECT_EQ(got, want);
}

TEST(DosFiles, SeekFromTheEndAndReadInPieces) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 10'000; ++i) content += static_cast<char>('a' + i % 26);
  dir.Write("BIG.DAT", content);
  pc::DosFiles dos(dir.path());
  const auto handle = dos.Open("BIG.DAT");
  ASSERT_TRUE(handle);
  EXPECT_EQ(dos.SeekFromEnd(*handle, -128), 10'000u - 128);
  std::array<std::uint8_t, 200> buffer{};
  EXPECT_EQ(dos.Read(*handle, buffer), 128u);
  EXPECT_EQ(buffer[0], content[10'000 - 128]);
  EXPECT_EQ(dos.Read(*handle, buffer), 0u);
  EXPECT_FALSE(dos.SeekFromEnd(*handle, -10'001));  // before the start fails
  EXPECT_EQ(dos.SeekFromEnd(*handle, -10'000), 0u);
  std::string read_back;
  std::array<std::uint8_t, 1> one{};
  while (dos.Read(*handle, one) == 1u) read_back += static_cast<char>(one[0]);
  EXPECT_EQ(read_back, content);
  EXPECT_TRUE(dos.Close(*handle));
  EXPECT_FALSE(dos.Close(*handle));
  EXPECT_FALSE(dos.Read(*handle, one));
}

// Single bytes come from the sector buffer without a host read; they and
// larger reads share one position, a seek or a close empties the buffer, and
// a slot opened again never hands out the bytes its last file left there.
TEST(DosFiles, ByteReadsAndLargerReadsShareOnePosition) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 10'000; ++i) content += static_cast<char>('a' + i % 26);
  dir.Write("BIG.DAT", content);
  dir.Write("OTHER.DAT", "xyz");
  pc::DosFiles dos(dir.path());
  const auto handle = dos.Open("BIG.DAT");
  ASSERT_TRUE(handle);
  std::array<std::uint8_t, 1> one{};
  std::string read_back;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(dos.Read(*handle, one), 1u);
    read_back += static_cast<char>(one[0]);
  }
  std::array<std::uint8_t, 100> block{};
  ASSERT_EQ(dos.Read(*handle, block), 100u);
  read_back.append(block.begin(), block.end());
  ASSERT_EQ(dos.Read(*handle, one), 1u);
  read_back += static_cast<char>(one[0]);
  EXPECT_EQ(read_back, content.substr(0, 106));

  EXPECT_EQ(dos.SeekFromEnd(*handle, -3), 9'997u);
  ASSERT_EQ(dos.Read(*handle, one), 1u);
  EXPECT_EQ(one[0], content[9'997]);

  // Closed with bytes still buffered: nothing more comes through the handle.
  EXPECT_EQ(dos.SeekFromEnd(*handle, -10'000), 0u);
  ASSERT_EQ(dos.Read(*handle, one), 1u);
  EXPECT_TRUE(dos.Close(*handle));
  EXPECT_FALSE(dos.Read(*handle, one));
  const auto other = dos.Open("OTHER.DAT");
  ASSERT_EQ(other, handle);  // the same slot
  ASSERT_EQ(dos.Read(*other, one), 1u);
  EXPECT_EQ(one[0], 'x');
  dos.Close(*other);

  for (const std::uint16_t never_opened : std::array<std::uint16_t, 6>{0, 4, 6, 19, 20, 0xFFFF}) {
    EXPECT_FALSE(dos.Read(never_opened, one)) << never_opened;
  }
}

TEST(DosFiles, AFileGoneAfterListingFailsToOpen) {
  TempDir dir;
  dir.Write("GONE.ANS", "x");
  pc::DosFiles dos(dir.path());
  EXPECT_EQ(Find(dos, "*.ANS", pc::attribute::kArchive), std::vector<std::string>{"GONE.ANS"});
  std::filesystem::remove(dir.path() / "GONE.ANS");
  EXPECT_FALSE(dos.Open("GONE.ANS"));
  // A FIFO swapped in under the listed name is refused without blocking.
  ::mkfifo((dir.path() / "GONE.ANS").c_str(), 0600);
  EXPECT_FALSE(dos.Open("GONE.ANS"));
}

TEST(DosFiles, AFileMadeAfterTheListingOpensWithoutDisturbingTheSearch) {
  TempDir dir;
  dir.Write("A.ANS", "a");
  dir.Write("C.ANS", "c");
  pc::DosFiles dos(dir.path());
  ASSERT_EQ(dos.FindFirst("*.ANS", pc::attribute::kArchive)->name, "A.ANS");
  dir.Write("B.ANS", "b");
  const auto handle = dos.Open("B.ANS");
  ASSERT_TRUE(handle);
  dos.Close(*handle);
  EXPECT_EQ(dos.FindNext()->name, "C.ANS");  // the listing made before B stands
  EXPECT_FALSE(dos.FindNext());
}

// Long calls hand control out now and then, at a bounded count of steps: a
// listing every 256 entries, a read every 4 KiB taken from the file.
TEST(DosFiles, LongCallsHandControlOutAtBoundedSteps) {
  TempDir dir;
  for (int i = 0; i < 600; ++i) dir.Write("F" + std::to_string(i) + ".TXT", "");
  dir.Write("BIG.ANS", std::string(10 * 4096 + 1, 'x'));
  pc::DosFiles dos(dir.path());
  int calls = 0;
  dos.on_long_call = [&calls] { ++calls; };
  ASSERT_TRUE(dos.FindFirst("BIG.ANS", pc::attribute::kArchive));
  EXPECT_EQ(calls, 601 / 256);
  calls = 0;
  const auto handle = dos.Open("BIG.ANS");
  ASSERT_TRUE(handle);
  std::array<std::uint8_t, 1> byte{};
  std::size_t read = 0;
  while (dos.Read(*handle, byte).value_or(0) == 1) ++read;
  EXPECT_EQ(read, 10u * 4096 + 1);
  EXPECT_EQ(calls, 12);  // 11 buffers filled, and the read that finds the end
}

TEST(Heap, AllocationsRoundToEightAndStopAtCapacity) {
  pc::Heap heap(100);
  EXPECT_TRUE(heap.Allocate(70));  // 72
  EXPECT_EQ(heap.UsedBytes(), 72u);
  EXPECT_FALSE(heap.Allocate(30));  // 32 more would pass 100
  EXPECT_TRUE(heap.Allocate(24));
  heap.Free(70);
  EXPECT_EQ(heap.UsedBytes(), 24u);
}

}  // namespace
