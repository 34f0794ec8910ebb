// How the terminal shows mode 13h: quadrant symbols, or real pixels through
// sixel, the kitty graphics protocol or iTerm2's inline images; which way is
// chosen from the terminal's answers, its environment and the user's word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::terminal {

// The protocols that carry real pixels.
enum class PixelProtocol : std::uint8_t { kSixel, kKitty, kIterm2 };

// What the user asked for: the terminal's best, or one way forced.
enum class PixelRequest : std::uint8_t { kAuto, kSymbols, kSixel, kKitty, kIterm2 };

// "auto", "symbols", "sixel", "kitty" or "iterm2"; nothing for anything else.
std::optional<PixelRequest> ParsePixelRequest(std::string_view text);
// The protocol's name as the option spells it.
std::string_view PixelProtocolName(PixelProtocol protocol);

// The environment variable that forces a way, as --pixels does.
inline constexpr const char* kPixelsVariable = "KB_PIXELS";

// What the environment says about pictures.
struct PixelEnvironment {
  PixelRequest request = PixelRequest::kAuto;
  bool in_tmux = false;    // graphics reach the terminal only wrapped for passthrough
  bool in_screen = false;  // graphics do not reach the terminal at all
  bool iterm2 = false;     // the terminal announces itself as iTerm2
  bool linux_console = false;
};

// Reads KB_PIXELS (unless override_request is given), TMUX, STY, TERM,
// TERM_PROGRAM and LC_TERMINAL. False with a message for a bad KB_PIXELS.
bool ReadPixelEnvironment(std::optional<PixelRequest> override_request, PixelEnvironment& env,
                          std::string& error);

// What the terminal showed it can do in its replies at start.
struct PixelAbilities {
  bool sixel = false;           // attribute 4 in its device attributes
  bool kitty_graphics = false;  // answered the graphics query with OK
};

// A forced way always; otherwise inside a multiplexer symbols, else kitty,
// then iTerm2, then sixel, else symbols. Nothing stands for symbols.
std::optional<PixelProtocol> ChoosePixelProtocol(const PixelEnvironment& env,
                                                 const PixelAbilities& abilities);

}  // namespace host::terminal
