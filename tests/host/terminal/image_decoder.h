// Reads pictures back out of a terminal byte stream, as a terminal would:
// sixel through libsixel, kitty graphics by their chunks and base64 and
// iTerm2 images as the PNG they carry (libpng); kitty images kept by id and
// placed again.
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

// kKitty transmits (and places) an image, kKittyPlace places one kept.
enum class ImageKind { kSixel, kKitty, kKittyPlace, kIterm2, kKittyDelete };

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

// Plays picture sequences as a terminal does: kitty images are kept under
// their ids until deleted with their data, and a placement shows the one kept.
class PictureScreen {
 public:
  // The picture a sequence shows; nothing for a delete, a picture that does
  // not decode, or a placement of an image not kept.
  std::optional<DecodedImage> Show(const ImageSequence& sequence);
  // The kitty images kept, and their size decoded at 4 bytes a pixel.
  std::size_t KeptImages() const { return kept_.size(); }
  std::size_t KeptBytes() const;

 private:
  struct Kept {
    ImageSequence sequence;
    std::size_t bytes = 0;
  };
  std::map<std::string, Kept> kept_;  // by id
};

// Base64 back to bytes; nothing on a character outside the alphabet.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace terminal_test
