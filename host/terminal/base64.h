// Base64 (the standard alphabet, padded), as the kitty graphics protocol and
// iTerm2's inline images carry their payloads.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host::terminal {

// Appends bytes in base64 to out.
void AppendBase64(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace host::terminal
