// kelvix on the terminal renderer with art and a SAUCE title made to attack the
// terminal: their bytes reach the stream only as glyphs, never as controls.
#include <gtest/gtest.h>

#include <string>

#include "host/headless.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/text_renderer.h"
#include "pc/run.h"
#include "tests/host/terminal/vterm_screen.h"
#include "tests/support/program_run.h"
#include "viewer/viewer.h"

namespace {

// Headless in virtual time, but every frame also goes through the terminal
// renderer and encoder, as the terminal display would send it.
class EncodingDisplay : public host::HeadlessDisplay {
 public:
  using HeadlessDisplay::HeadlessDisplay;
  void OnFrame(pc::Machine& machine) override {
    host::SampleVideo(machine, state_);
    if (state_.IsText()) {
      host::terminal::ComposeTextPicture(state_, host::terminal::ColourDepth::kTrueColour,
                                         picture_);
      host::terminal::EncodeFrame(picture_, screen_, stream);
    }
    HeadlessDisplay::OnFrame(machine);
  }
  std::string stream;

 private:
  host::VideoState state_;
  host::terminal::TermGrid picture_;
  host::terminal::TerminalScreen screen_;
};

std::string Padded(std::string text, std::size_t size) {
  text.resize(size, ' ');
  return text;
}

TEST(HostileArt, TitlesAndArtReachTheTerminalOnlyAsGlyphs) {
  const std::string attack =
      "\x1b]0;owned\x07\x1b]52;c;SGVsbG8=\x07\x1b[6n\x1bPq\x1b\\\x9b"
      "6n\x9d"
      "0;t\x9c\x1b[?1049l\x1b"
      "c";
  std::string file;
  for (int i = 0; i < 40; ++i) file += attack + "\r\n";
  file += '\x1a';
  std::string record = "SAUCE00" + Padded(attack.substr(0, 35), 35) +
                       Padded("\x1b]0;x\x07\x1b[5n", 20) + Padded("", 20) + "19950101";
  record.resize(128, '\0');
  file += record;

  testing_support::TempDir dir;
  dir.Write("EVIL.ANS", file);
  std::string error;
  EncodingDisplay display(*host::ParseKeyScript("Enter PgDn Esc Esc", error));
  pc::Machine machine(pc::MachineOptions{.current_directory = dir.path()});
  machine.AttachDriver(&display);
  EXPECT_EQ(pc::Run(machine, viewer::RunViewer), 0);

  // The title was listed and the art shown, as glyphs: ESC is a left arrow.
  EXPECT_NE(display.stream.find("\u2190]0;owned"), std::string::npos);
  EXPECT_NE(display.stream.find("\u2190]52;c;SGVsbG8="), std::string::npos);

  const terminal_test::StreamScan scan = terminal_test::ScanStream(display.stream);
  EXPECT_EQ(scan.osc, 0);
  EXPECT_EQ(scan.dcs, 0);
  EXPECT_EQ(scan.escapes, 0);
  for (const std::string& csi : scan.csi) {
    EXPECT_TRUE(csi == "m" || csi == "H" || csi == "C" || csi == "J" || csi == "?h" ||
                csi == "?l" || csi == " q" || csi == "r" || csi == "S" || csi == "T")
        << "unexpected control function CSI " << csi;
  }
  EXPECT_TRUE(scan.controls.empty());

  terminal_test::VTermScreen term(25, 80);
  term.Feed(display.stream);
  EXPECT_EQ(term.Title(), "");
  EXPECT_EQ(term.Replies(), "");
}

}  // namespace
