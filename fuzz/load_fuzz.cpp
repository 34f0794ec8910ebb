// Arbitrary bytes through the pager's loading loop, then the view's row range.
// Bytes after the first 0x1A are loaded as a second file on the same
// interpreter, so what one view leaves the next (attribute, saved cursor) is
// fuzzed too. Each load is checked against a plain model of the interpreter
// and the loading loop, written from their rules, page for page: every cell,
// the cursor, the attribute and the state a sequence leaves behind.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

using fuzz_support::Check;

// The interpreter as its rules state it, one plain function per rule.
struct ModelInterpreter {
  static constexpr int kRows = 250;
  static constexpr int kColumns = 80;
  static constexpr int kSlots = 50;
  static constexpr std::size_t kMostCollected = 80;

  std::array<std::uint8_t, kRows * kColumns * 2> page{};
  std::uint8_t attribute = 0;
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  std::uint16_t saved_column = 0;
  std::uint16_t saved_row = 0;
  bool in_escape = false;
  bool bold = false;
  int param_count = 0;                            // 51 once past the last slot
  std::array<std::uint8_t, kSlots + 1> params{};  // 1 to 50
  std::array<std::uint8_t, kMostCollected> collected{};
  std::size_t collected_length = 0;

  void StartPage() {
    page.fill(0);
    collected_length = 0;
    bold = false;
    in_escape = false;
    column = 1;
    row = 1;
  }

  // A cell off the page is not written; the cursor moves all the same.
  void PutCell(std::uint8_t ch) {
    if (column >= 1 && column <= kColumns && row >= 1 && row <= kRows) {
      const std::size_t at = (static_cast<std::size_t>(row) - 1) * kColumns * 2 +
                             (static_cast<std::size_t>(column) - 1) * 2;
      page[at] = ch;
      page[at + 1] = attribute;
    }
    ++column;
    if (column > kColumns) {
      column = 1;
      ++row;
    }
  }

  void Collect(std::uint8_t c) {
    if (collected_length < kMostCollected) collected[collected_length++] = c;
  }

  void NextParameter() {
    if (param_count <= kSlots) ++param_count;
    if (param_count <= kSlots) params[static_cast<std::size_t>(param_count)] = 0;
  }

  std::uint8_t Move() const { return params[1] == 0 ? 1 : params[1]; }

  void SetForeground(int colour) {
    attribute = static_cast<std::uint8_t>((attribute & 0x70) | colour);
  }
  void SetBackground(int colour) {
    attribute = static_cast<std::uint8_t>((attribute & 0x8F) | (colour << 4));
  }

  void Rendition() {
    static constexpr std::array<int, 8> kColour{0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 1; i <= std::min(param_count, kSlots); ++i) {
      const int value = params[static_cast<std::size_t>(i)];
      if (value == 0) {
        bold = false;
        SetForeground(7);
        SetBackground(0);
      } else if (value == 1) {
        bold = true;
      } else if (value == 5) {
        attribute = static_cast<std::uint8_t>(attribute + 128);
      } else if (value >= 30 && value <= 37) {
        SetForeground(kColour[static_cast<std::size_t>(value - 30)]);
      } else if (value >= 40 && value <= 47) {
        SetBackground(kColour[static_cast<std::size_t>(value - 40)]);
      }
    }
    attribute = static_cast<std::uint8_t>(bold ? attribute | 0x08 : attribute & ~0x08);
  }

  // A command letter: true when it ended the sequence.
  bool Command(std::uint8_t c) {
    switch (c) {
      case 'A':
        row = static_cast<std::uint16_t>(row - Move());
        return true;
      case 'B':
        row = static_cast<std::uint16_t>(row + Move());
        return true;
      case 'C':
        column = static_cast<std::uint16_t>(std::min(column + Move(), kColumns));
        return true;
      case 'D':
        column = static_cast<std::uint16_t>(std::max(column - Move(), 1));
        return true;
      case 'F':
      case 'H':
        row = param_count >= 1 && params[1] != 0 ? params[1] : 1;
        column = param_count >= 2 && params[2] != 0 ? params[2] : 1;
        return true;
      case 'J':
        column = 1;
        row = 1;
        return true;
      case 'M':
        Rendition();
        return true;
      case 'S':
        saved_column = column;
        saved_row = row;
        return true;
      case 'U':
        column = saved_column;
        row = saved_row;
        return true;
      default:
        return false;
    }
  }

  void FeedByte(std::uint8_t b) {
    if (b == 27) {
      if (in_escape) {
        for (std::size_t i = 0; i < collected_length; ++i) PutCell(collected[i]);
      }
      collected_length = 0;
      param_count = 1;
      params[1] = 0;
      in_escape = true;
      return;
    }
    if (!in_escape) {
      PutCell(b);
      return;
    }
    const std::uint8_t c = b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 32) : b;
    if (c == '[') return;
    if (Command(c)) {
      in_escape = false;
      return;
    }
    Collect(c);
    if (c >= '0' && c <= '9') {
      if (param_count <= kSlots) {
        std::uint8_t& p = params[static_cast<std::size_t>(param_count)];
        p = static_cast<std::uint8_t>(p * 10 + (c - '0'));
      }
    } else if (c == ';' || c == ',') {
      NextParameter();
    } else if (std::string_view("EGLNOPT#+-<>.?").find(static_cast<char>(c)) ==
               std::string_view::npos) {
      in_escape = false;
      for (std::size_t i = 0; i < collected_length; ++i) PutCell(collected[i]);
    }
  }

  // The pager's loop: CR and LF move the cursor, 0x1A ends the data, and
  // nothing is read once the row reaches 250.
  std::size_t Load(std::span<const std::uint8_t> bytes) {
    std::size_t taken = 0;
    while (row < kRows && taken < bytes.size()) {
      const std::uint8_t b = bytes[taken++];
      if (b == 0x1A) break;
      if (b == 13) {
        column = 1;
      } else if (b == 10) {
        ++row;
      } else {
        FeedByte(b);
      }
    }
    return taken;
  }
};

void CheckSame(const viewer::AnsiInterpreter& ansi, const kit::Console& console,
               const ModelInterpreter& model) {
  Check(std::ranges::equal(ansi.Cells(), model.page));
  Check(console.CurrentAttribute == model.attribute);
  Check(ansi.Column == model.column && ansi.Row == model.row);
  Check(ansi.SavedColumn == model.saved_column && ansi.SavedRow == model.saved_row);
  Check(ansi.InEscape == model.in_escape && ansi.Bold == model.bold);
  Check(ansi.ParamCount == model.param_count);
  for (int i = 1; i <= std::min(model.param_count, ModelInterpreter::kSlots); ++i) {
    Check(ansi.Params[static_cast<std::size_t>(i)] == model.params[static_cast<std::size_t>(i)]);
  }
  Check(ansi.Collected.length == model.collected_length);
  Check(std::equal(model.collected.begin(),
                   model.collected.begin() + static_cast<long>(model.collected_length),
                   ansi.Collected.chars.begin()));
}

void LoadAndShow(kit::Console& console, viewer::AnsiInterpreter& ansi, ModelInterpreter& model,
                 std::span<const std::uint8_t> file) {
  ansi.StartPage();
  model.StartPage();
  const std::size_t taken = viewer::LoadBytes(ansi, file);
  Check(taken == model.Load(file));
  CheckSame(ansi, console, model);

  // The first view and the last one scrolling can reach stay on the page.
  const std::uint16_t end = viewer::ScrollEnd(ansi.Row);
  const std::uint16_t last_top =
      end > viewer::kScreenRows ? static_cast<std::uint16_t>(end - viewer::kScreenRows + 1) : 1;
  Check(last_top + viewer::kScreenRows - 1 <= viewer::kPageRows);
  viewer::ShowRows(console, ansi, 1);
  viewer::ShowRows(console, ansi, last_top);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pc::Machine machine;
  static kit::Console console(machine);
  console.CurrentAttribute = 0x0A;  // the list colour, as the browser leaves it
  viewer::AnsiInterpreter ansi(console);
  ModelInterpreter model;
  model.attribute = console.CurrentAttribute;

  const std::span<const std::uint8_t> input(data, size);
  std::size_t split = 0;
  while (split < size && data[split] != viewer::kEndOfFileMark) ++split;
  LoadAndShow(console, ansi, model, input.first(split));
  if (split < size) LoadAndShow(console, ansi, model, input.subspan(split + 1));
  return 0;
}
