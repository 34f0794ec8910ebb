/*
 * Turns the user's choice and the environment into a way of showing pixels. ReadPixelEnvironment
 * fills a PixelEnvironment from the given request or KB_PIXELS, and from the multiplexer and
 * terminal variables. ChoosePixelProtocol then honours a forced request outright. Otherwise it
 * falls back to symbols under a multiplexer or the Linux console, and only then asks the
 * terminal's abilities.
 */
#include "host/terminal/pixel_protocol.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace host::terminal {

namespace {

constexpr std::array<std::pair<std::string_view, PixelRequest>, 5> kRequestNames{{
    {"auto", PixelRequest::kAuto},
    {"symbols", PixelRequest::kSymbols},
    {"sixel", PixelRequest::kSixel},
    {"kitty", PixelRequest::kKitty},
    {"iterm2", PixelRequest::kIterm2},
}};

// An unset variable reads as empty, so unset and empty are treated alike below.
std::string_view Get(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view(value);
}

}  // namespace

std::optional<PixelRequest> ParsePixelRequest(std::string_view text) {
  for (const auto& [name, request] : kRequestNames) {
    if (text == name) return request;
  }
  return std::nullopt;
}

std::string_view PixelProtocolName(PixelProtocol protocol) {
  switch (protocol) {
    case PixelProtocol::kSixel:
      return "sixel";
    case PixelProtocol::kKitty:
      return "kitty";
    case PixelProtocol::kIterm2:
      // kIterm2, and any value outside the enum, end at "iterm2".
      break;
  }
  return "iterm2";
}

bool ReadPixelEnvironment(std::optional<PixelRequest> override_request, PixelEnvironment& env,
                          std::string& error) {
  // Cleared first, so no field from an earlier read survives a failure or a variable now unset.
  env = PixelEnvironment{};
  if (override_request) {
    env.request = *override_request;
  } else if (const std::string_view value = Get(kPixelsVariable); !value.empty()) {
    const auto request = ParsePixelRequest(value);
    if (!request) {
      error = std::string(kPixelsVariable) + "='" + std::string(value) +
              "' is none of auto, symbols, sixel, kitty, iterm2";
      return false;
    }
    env.request = *request;
  }
  const std::string_view term = Get("TERM");
  env.in_tmux = !Get("TMUX").empty() || term.starts_with("tmux");
  // Inside tmux, screen is not flagged even when STY or a screen TERM is present.
  env.in_screen = !env.in_tmux && (!Get("STY").empty() || term.starts_with("screen"));
  env.iterm2 = Get("TERM_PROGRAM") == "iTerm.app" || Get("LC_TERMINAL") == "iTerm2";
  env.linux_console = term == "linux";
  return true;
}

std::optional<PixelProtocol> ChoosePixelProtocol(const PixelEnvironment& env,
                                                 const PixelAbilities& abilities) {
  switch (env.request) {
    case PixelRequest::kSymbols:
      return std::nullopt;
    case PixelRequest::kSixel:
      return PixelProtocol::kSixel;
    case PixelRequest::kKitty:
      return PixelProtocol::kKitty;
    case PixelRequest::kIterm2:
      return PixelProtocol::kIterm2;
    case PixelRequest::kAuto:
      break;
  }
  // A multiplexer answers for itself, and passes pictures on only when told to.
  if (env.in_tmux || env.in_screen || env.linux_console) return std::nullopt;
  // Kitty's own answer is tried before iTerm2's name, and sixel comes last.
  if (abilities.kitty_graphics) return PixelProtocol::kKitty;
  if (env.iterm2) return PixelProtocol::kIterm2;
  if (abilities.sixel) return PixelProtocol::kSixel;
  return std::nullopt;
}

}  // namespace host::terminal
