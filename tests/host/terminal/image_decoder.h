// Reads pictures back out of a terminal byte stream, as a terminal would:
// sixel through libsixel, kitty graphics by their chunks, base64 and zlib,
// iTerm2 images as the PNG they carry (libpng).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;            // row-major, 3 bytes a pixel
  std::map<std::string, std::string> keys;  // kitty's control keys, iTerm2's arguments
};

enum class ImageKind { kSixel, kKitty, kIterm2, kKittyDelete };

// One picture sequence in a stream (for kitty, all the chunks of one image).
struct ImageSequence {
  ImageKind kind = ImageKind::kSixel;
  std::size_t at = 0;   // where its first byte is in the stream
  std::size_t end = 0;  // one past its last byte
  std::string bytes;    // the sequence; for kitty the joined payload
  std::map<std::string, std::string> keys;
};

// Every picture sequence in the stream, in order.
std::vector<ImageSequence> FindImages(std::string_view stream);

// The pixels one sequence draws; nothing when it does not decode.
std::optional<DecodedImage> Decode(const ImageSequence& sequence);

// Base64 back to bytes; nothing on a character outside the alphabet.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace terminal_test
