#include "tests/host/terminal/image_decoder.h"

#include <sixel/sixel.h>

#include <span>
#include <utility>

#include "tests/host/png_reader.h"

namespace terminal_test {

namespace {

// "a=T,f=24,m=1" as keys and values.
std::map<std::string, std::string> ReadKeys(std::string_view text, char separator) {
  std::map<std::string, std::string> keys;
  // Each item runs to the next separator, or to the end for the last one. Items without '=' are
  // skipped, and a repeated key keeps its last value.
  while (!text.empty()) {
    const std::size_t end = text.find(separator);
    const std::string_view item = text.substr(0, end);
    const std::size_t equals = item.find('=');
    if (equals != std::string_view::npos) {
      keys[std::string(item.substr(0, equals))] = std::string(item.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return keys;
}

std::optional<DecodedImage> DecodeSixel(const std::string& bytes) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0;
  int height = 0;
  int colours = 0;
  // sixel_decode_raw takes a non-const buffer, so it is given a copy rather than the caller's
  // string.
  std::string copy = bytes;
  const SIXELSTATUS status =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                       &pixels, &width, &height, &palette, &colours, nullptr);
  if (SIXEL_FAILED(status)) return std::nullopt;
  DecodedImage image;
  image.width = width;
  image.height = height;
  // libsixel gives one palette index per pixel; the result needs three bytes per pixel.
  image.rgb.resize(static_cast<std::size_t>(width * height) * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width * height); ++i) {
    // The palette is three bytes a register.
    const std::size_t entry = static_cast<std::size_t>(pixels[i]) * 3;
    image.rgb[i * 3] = palette[entry];
    image.rgb[i * 3 + 1] = palette[entry + 1];
    image.rgb[i * 3 + 2] = palette[entry + 2];
  }
  // Without an allocator of ours libsixel allocates with malloc.
  std::free(pixels);
  std::free(palette);
  return image;
}

std::optional<DecodedImage> DecodePngBytes(std::string_view png) {
  auto picture = testing_support::DecodePng(
      std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  if (!picture) return std::nullopt;
  DecodedImage image;
  image.width = picture->width;
  image.height = picture->height;
  image.rgb = std::move(picture->rgb);
  return image;
}

// Kitty images as this display sends them: a PNG (f=100).
std::optional<DecodedImage> DecodeKitty(const ImageSequence& sequence) {
  const auto format = sequence.keys.find("f");
  // Only f=100 (PNG) is decoded. Raw formats, or a missing f, give nothing.
  if (format == sequence.keys.end() || format->second != "100") return std::nullopt;
  const auto png = DecodeBase64(sequence.bytes);
  if (!png) return std::nullopt;
  auto image = DecodePngBytes(*png);
  if (image) image->keys = sequence.keys;
  return image;
}

std::optional<DecodedImage> DecodeIterm(const ImageSequence& sequence) {
  // FindImages leaves the keys before the first colon and the base64 PNG after it.
  const std::size_t colon = sequence.bytes.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto png = DecodeBase64(std::string_view(sequence.bytes).substr(colon + 1));
  if (!png) return std::nullopt;
  auto image = DecodePngBytes(*png);
  if (!image) return std::nullopt;
  image->keys = sequence.keys;
  // Records the PNG's byte count for callers.
  image->keys["decoded_size"] = std::to_string(png->size());
  return image;
}

}  // namespace

// Adds six bits per character and emits a byte whenever eight are ready. Leftover bits at the end
// are dropped. For example, "SGVs" gives 24 bits and so three bytes. '=' ends the input. Any other
// character, whitespace included, fails the whole decode.
std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int v = 0;
    if (c >= 'A' && c <= 'Z') {
      v = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      v = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      v = c - '0' + 52;
    } else if (c == '+') {
      v = 62;
    } else if (c == '/') {
      v = 63;
    } else if (c == '=') {
      break;
    } else {
      return std::nullopt;
    }
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

std::vector<ImageSequence> FindImages(std::string_view stream) {
  std::vector<ImageSequence> found;
  std::size_t i = 0;
  // An ESC as the very last byte ends the scan.
  while ((i = stream.find('\x1b', i)) != std::string_view::npos && i + 1 < stream.size()) {
    const char kind = stream[i + 1];
    if (kind == 'P') {
      const std::size_t end = stream.find("\x1b\\", i);
      if (end == std::string_view::npos) break;
      const std::string_view body = stream.substr(i + 2, end - i - 2);
      // A sixel body must open with only digits and semicolons before its 'q', as "0;1q". A reply
      // such as "1$r..." fails this test and is skipped.
      if (body.find('q') != std::string_view::npos &&
          body.find_first_not_of("0123456789;") == body.find('q')) {
        found.push_back(
            {ImageKind::kSixel, i, end + 2, std::string(stream.substr(i, end + 2 - i)), {}});
      }
      // A DCS that is not sixel is passed over whole, so its contents are never scanned for more
      // ESCs.
      i = end + 2;
    } else if (kind == '_' && i + 2 < stream.size() && stream[i + 2] == 'G') {
      const std::size_t end = stream.find("\x1b\\", i);
      if (end == std::string_view::npos) break;
      const std::string_view body = stream.substr(i + 3, end - i - 3);
      const std::size_t semicolon = body.find(';');
      auto keys = ReadKeys(body.substr(0, semicolon), ',');
      const std::string_view payload =
          semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
      // A kitty sequence continues the previous one only while that one said m=1. The payload is
      // appended, m is taken from the new chunk, and "chunks" lists each chunk's size. Other keys
      // on continuation chunks are dropped.
      const bool continues = !found.empty() && found.back().kind == ImageKind::kKitty &&
                             found.back().keys.count("m") && found.back().keys["m"] == "1";
      if (continues) {
        found.back().bytes += payload;
        found.back().end = end + 2;
        found.back().keys["m"] = keys["m"];
        found.back().keys["chunks"] += "," + std::to_string(payload.size());
      } else {
        // a=d deletes and a=p places. Any other action, queries included, counts as a
        // transmission.
        const ImageKind k = keys["a"] == "d"   ? ImageKind::kKittyDelete
                            : keys["a"] == "p" ? ImageKind::kKittyPlace
                                               : ImageKind::kKitty;
        keys["chunks"] = std::to_string(payload.size());
        found.push_back({k, i, end + 2, std::string(payload), keys});
      }
      i = end + 2;
    } else if (kind == ']' && stream.substr(i + 2).starts_with("1337;File=")) {
      // The BEL is taken as the end of an iTerm2 sequence.
      const std::size_t end = stream.find('\a', i);
      if (end == std::string_view::npos) break;
      const std::string_view body = stream.substr(i + 11, end - i - 11);
      const std::size_t colon = body.find(':');
      found.push_back({ImageKind::kIterm2, i, end + 1, std::string(body),
                       ReadKeys(body.substr(0, colon), ';')});
      i = end + 1;
    } else {
      // An ESC that opens no image: move one byte on.
      i += 1;
    }
  }
  return found;
}

std::optional<DecodedImage> Decode(const ImageSequence& sequence) {
  // Placements and deletes carry no pixels of their own, so Decode gives nothing for them.
  switch (sequence.kind) {
    case ImageKind::kSixel:
      return DecodeSixel(sequence.bytes);
    case ImageKind::kKitty:
      return DecodeKitty(sequence);
    case ImageKind::kIterm2:
      return DecodeIterm(sequence);
    case ImageKind::kKittyPlace:
    case ImageKind::kKittyDelete:
      break;
  }
  return std::nullopt;
}

std::optional<DecodedImage> PictureScreen::Show(const ImageSequence& sequence) {
  const auto id = sequence.keys.find("i");
  const std::string name = id == sequence.keys.end() ? "" : id->second;
  switch (sequence.kind) {
    case ImageKind::kKitty: {
      auto image = Decode(sequence);
      if (image) {
        // Counts four bytes a pixel, as 320x240 gives 307200. A new transmission with the same id
        // replaces the one kept before, and a failed decode keeps nothing.
        kept_[name] = {sequence, static_cast<std::size_t>(image->width * image->height) * 4};
      }
      return image;
    }
    case ImageKind::kKittyPlace: {
      const auto kept = kept_.find(name);
      // A placement of an id never transmitted, or already freed, shows nothing.
      if (kept == kept_.end()) return std::nullopt;
      auto image = Decode(kept->second.sequence);
      // The placement's keys replace the transmission's keys, so callers see where and how it was
      // placed.
      if (image) image->keys = sequence.keys;
      return image;
    }
    case ImageKind::kKittyDelete:
      // Upper case frees the data; lower case only takes placements away.
      if (sequence.keys.count("d") && sequence.keys.at("d") == "I") kept_.erase(name);
      return std::nullopt;
    case ImageKind::kSixel:
    case ImageKind::kIterm2:
      break;
  }
  return Decode(sequence);
}

// The total of the byte counts of every transmission still kept.
std::size_t PictureScreen::KeptBytes() const {
  std::size_t bytes = 0;
  for (const auto& [id, kept] : kept_) bytes += kept.bytes;
  return bytes;
}

}  // namespace terminal_test
