#include "viewer/browser.h"

#include <algorithm>
#include <string_view>

#include "kit/packed_screen.h"
#include "kit/vga.h"
#include "viewer/help_screen.h"
#include "viewer/list_screen.h"
#include "viewer/pager.h"

namespace viewer {

static_assert(ListScreen.size() <= 0xFFFF && HelpScreen.size() <= 0xFFFF,
              "the decoder's count is 16 bits");

namespace {

using namespace kit::key;

constexpr int kNameWidth = 12;
// Normal files, read-only and archived ones included; no hidden, system or
// directory entries.
constexpr std::uint8_t kSearchAttributes = pc::attribute::kArchive;

std::span<std::uint8_t> TextPage(pc::Machine& machine) {
  return kit::TextMemory(machine).first(pc::kTextPageBytes);
}

}  // namespace

void DrawListScreen(pc::Machine& machine) {
  kit::UnpackScreen(ListScreen, TextPage(machine), static_cast<std::uint16_t>(ListScreen.size()));
}

void DrawHelpScreen(pc::Machine& machine) {
  kit::UnpackScreen(HelpScreen, TextPage(machine), static_cast<std::uint16_t>(HelpScreen.size()));
}

bool NameGreater(const CatalogEntry& left, const CatalogEntry& right) {
  const auto right_name = right.Name.View();
  const auto left_name = left.Name.View();
  return std::lexicographical_compare(right_name.begin(), right_name.end(), left_name.begin(),
                                      left_name.end());
}

void Browser::BuildCatalog() {
  auto& machine = console_.Pc();
  EntryCount = 0;
  for (const std::string_view pattern : {"*.ANS", "*.ASC"}) {
    // The catalogue holds 100: the first 100 files DOS reports are listed.
    if (EntryCount == kCatalogEntries) break;
    for (auto found = machine.dos_files.FindFirst(pattern, kSearchAttributes);
         found && EntryCount < kCatalogEntries; found = machine.dos_files.FindNext()) {
      ++EntryCount;
      Catalog[static_cast<std::size_t>(EntryCount - 1)] =
          kit::HeapBlock<CatalogEntry>::Allocate(console_, sizeof(CatalogEntry));
      CatalogEntry& entry = Entry(EntryCount);
      entry.Name.Assign(found->name);
      // All 35 and 20 bytes as they stand, blanks and zeros included.
      if (sauce_.ReadSauce(machine, entry.Name.View())) {
        entry.Title.Assign(sauce_.Title());
        entry.Author.Assign(sauce_.Author());
      }
    }
  }
}

void Browser::SortCatalog() {
  CatalogEntry temporary;
  for (std::int16_t i = 1; i <= EntryCount - 1; ++i) {
    for (std::int16_t j = 1; j <= EntryCount - i; ++j) {
      const auto next = static_cast<std::int16_t>(j + 1);
      if (NameGreater(Entry(j), Entry(next))) {
        temporary = Entry(j);
        Entry(j) = Entry(next);
        Entry(next) = temporary;
      }
    }
  }
}

void Browser::DrawEntry(std::int16_t index, int row) {
  const CatalogEntry& entry = Entry(index);
  console_.MoveCursor(kEntryColumn, row);
  // Through the console: control bytes in a title act as they would anywhere.
  console_.WriteText(entry.Name.View(), kNameWidth);
  console_.WriteText("  ");
  console_.WriteText(entry.Title.View());
  console_.WriteText("  ");
  console_.WriteText(entry.Author.View());
  console_.NewLine();
}

void Browser::PaintBar(kit::Attribute attribute) {
  auto text = TextPage(console_.Pc());
  const int row = kListTop - 1 + BarRow;
  for (int column = kBarLeft; column <= kBarRight; ++column) {
    text[kit::CellByte(column, row) + 1] = attribute;
  }
}

void Browser::MoveDown() {
  if (Selected >= EntryCount) return;
  PaintBar(kPlainAttribute);
  ++Selected;
  if (BarRow < kListRows) {
    ++BarRow;
  } else {
    // Nine rows move with the window scroll; only the new one is drawn.
    console_.SetWindow(kBarLeft, kListTop, kScrollRight, kListBottom);
    console_.DeleteLine();
    console_.SetWindow(1, 1, pc::kTextColumns, pc::kTextRows);
    DrawEntry(Selected, kListBottom);
  }
  PaintBar(kBarAttribute);
}

void Browser::MoveUp() {
  if (Selected <= 1) return;
  PaintBar(kPlainAttribute);
  --Selected;
  if (BarRow > 1) {
    --BarRow;
  } else {
    console_.SetWindow(kBarLeft, kListTop, kScrollRight, kListBottom);
    console_.InsertLine();
    console_.SetWindow(1, 1, pc::kTextColumns, pc::kTextRows);
    DrawEntry(Selected, kListTop);
  }
  PaintBar(kBarAttribute);
}

kit::HeapBlock<ScreenSave> Browser::SaveScreen() {
  auto save = kit::HeapBlock<ScreenSave>::Allocate(console_, pc::kTextPageBytes);
  const auto page = TextPage(console_.Pc());
  std::copy(page.begin(), page.end(), save->begin());
  return save;
}

void Browser::RestoreScreen(kit::HeapBlock<ScreenSave>& save) {
  std::copy(save->begin(), save->end(), TextPage(console_.Pc()).begin());
  save.Free();
}

void Browser::DrainKeys() {
  while (console_.KeyWaiting()) LastKey = console_.GetKey();
}

void Browser::ShowHelp() {
  auto save = SaveScreen();
  console_.ClearWindow();
  DrawHelpScreen(console_.Pc());
  // The key that closes the help, Escape included, does nothing else.
  while (!console_.KeyWaiting()) {
  }
  DrainKeys();
  LastKey = 0;
  RestoreScreen(save);
}

void Browser::ViewSelected() {
  // An empty catalogue has no entry to hand to the pager.
  if (EntryCount == 0) return;
  auto save = SaveScreen();
  ViewFile(console_, ansi_, Entry(Selected).Name.View());
  // The Escape that left the view, and anything typed with it, stays there.
  DrainKeys();
  LastKey = 0;
  RestoreScreen(save);
}

void Browser::RunKeys() {
  do {
    while (!console_.KeyWaiting()) {
    }
    LastKey = console_.GetKey();
    if (LastKey == kExtended) {
      LastKey = console_.GetKey();
      switch (LastKey) {
        case kDownCode:
          MoveDown();
          break;
        case kUpCode:
          MoveUp();
          break;
        case kF1Code:
          ShowHelp();
          break;
        default:
          break;
      }
    }
    if (LastKey == kEnter) ViewSelected();
  } while (LastKey != kEscape);
}

void Browser::ReleaseCatalog() {
  for (std::int16_t index = 1; index <= EntryCount; ++index) {
    Catalog[static_cast<std::size_t>(index - 1)].Free();
  }
  EntryCount = 0;
}

void BrowseFiles(kit::Console& console, SauceReader& sauce, AnsiInterpreter& ansi) {
  Browser browser(console, sauce, ansi);
  console.ClearWindow();
  // The frame is up while the catalogue is built.
  DrawListScreen(console.Pc());
  browser.BuildCatalog();
  browser.SortCatalog();

  // The only colour the browser sets; the background stays as it was.
  console.SetForeground(kListColour);
  for (std::int16_t k = 1; k <= kListRows && k <= browser.EntryCount; ++k) {
    browser.DrawEntry(k, kListTop - 1 + k);
  }
  browser.Selected = 1;
  browser.BarRow = 1;
  browser.PaintBar(kBarAttribute);

  browser.RunKeys();
  browser.ReleaseCatalog();
}

}  // namespace viewer
