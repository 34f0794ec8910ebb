// The file catalogue and browser: the art files of the current directory with
// their SAUCE titles and authors, sorted, ten at a time under a selection bar.
#pragma once

#include <array>
#include <cstdint>

#include "kit/console.h"
#include "kit/heap_block.h"
#include "kit/types.h"
#include "pc/machine.h"
#include "viewer/ansi.h"
#include "viewer/sauce.h"

namespace viewer {

// One listed file, moved and copied as a whole.
struct CatalogEntry {
  kit::ShortString<12> Name;
  kit::ShortString<35> Title;
  kit::ShortString<20> Author;
};
static_assert(sizeof(CatalogEntry) == 70, "a catalogue record is 70 bytes on the heap");

// The most files the browser holds: later matches are not listed.
inline constexpr std::int16_t kCatalogEntries = 100;
inline constexpr int kListRows = 10;
// List row k (1 to 10) is screen row kListTop - 1 + k.
inline constexpr int kListTop = 13;
inline constexpr int kListBottom = 22;
inline constexpr int kEntryColumn = 6;
inline constexpr int kBarLeft = 5;
inline constexpr int kBarRight = 75;
inline constexpr int kScrollRight = 76;
inline constexpr kit::Attribute kBarAttribute = 0x1F;    // white on blue
inline constexpr kit::Attribute kPlainAttribute = 0x0A;  // light green on black
inline constexpr std::uint8_t kListColour = 10;

// A copy of the text page while the help screen or the pager covers it.
using ScreenSave = std::array<std::uint8_t, pc::kTextPageBytes>;

// The fixed screens, each its whole packed stream, onto the text page.
void DrawListScreen(pc::Machine& machine);
void DrawHelpScreen(pc::Machine& machine);

// Byte order over the shorter length; a name that starts the other is smaller.
bool NameGreater(const CatalogEntry& left, const CatalogEntry& right);

// The browser's state, alive while BrowseFiles runs. Catalog[index - 1] holds
// entry index, 1 to EntryCount.
class Browser {
 public:
  Browser(kit::Console& console, SauceReader& sauce, AnsiInterpreter& ansi)
      : console_(console), sauce_(sauce), ansi_(ansi) {}

  // "*.ANS", then "*.ASC": the first 100 files DOS reports, each with its
  // SAUCE title and author.
  void BuildCatalog();
  // The bubble sort by name; records change contents, the pointers stay.
  void SortCatalog();
  // Entry index at screen row row, the name right-aligned in 12 columns.
  void DrawEntry(std::int16_t index, int row);
  // The attribute bytes of columns 5 to 75 of the bar's row, characters untouched.
  void PaintBar(kit::Attribute attribute);
  // The key loop, until Escape.
  void RunKeys();
  // Every entry back to the heap.
  void ReleaseCatalog();

  CatalogEntry& Entry(std::int16_t index) { return *Catalog[static_cast<std::size_t>(index - 1)]; }

  std::array<kit::HeapBlock<CatalogEntry>, kCatalogEntries> Catalog;
  std::int16_t EntryCount = 0;
  std::int16_t Selected = 1;
  std::int16_t BarRow = 1;
  std::uint8_t LastKey = 0;

 private:
  void MoveDown();
  void MoveUp();
  void ShowHelp();
  void ViewSelected();
  kit::HeapBlock<ScreenSave> SaveScreen();
  void RestoreScreen(kit::HeapBlock<ScreenSave>& save);
  void DrainKeys();

  kit::Console& console_;
  SauceReader& sauce_;
  AnsiInterpreter& ansi_;
};

// Draws the list, builds and sorts the catalogue, runs the keys until Escape
// and frees every entry.
void BrowseFiles(kit::Console& console, SauceReader& sauce, AnsiInterpreter& ansi);

}  // namespace viewer
