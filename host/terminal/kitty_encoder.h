// The kitty graphics protocol: the picture as a PNG of palette indices (f=100;
// its compressed indices made once per picture and size, as for iTerm2), in
// base64 chunks. Each look of the picture (its colours at one fade level) is
// kept in the terminal under an image id of its own, so a look shown before,
// as a fade out goes back over a fade in, is placed again instead of sent.
// The terminal keeps only a bounded number of them, the least recently shown
// deleted first; a text frame deletes them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/image_encoder.h"
#include "host/terminal/palette_png.h"

namespace host::terminal {

// The first image id; the looks kept take the ids from it on.
inline constexpr int kKittyImageId = 1995;
// The most looks kept, and the most memory they take in the terminal decoded
// (4 bytes a pixel): a fade's 64 levels at 320x240 and 640x480, well inside
// kitty's own quota of 320 MB.
inline constexpr std::size_t kKittyKeptImages = 64;
inline constexpr std::size_t kKittyKeptBytes = std::size_t{64} << 20;

class KittyEncoder : public ImageEncoder {
 public:
  // The looks kept are of the picture before: they are deleted with the
  // next picture sent.
  void Prepare(std::span<const std::uint8_t> indices, int width, int height) override;
  // Places the look of dac: the kept image of the same colours, else a new
  // one sent and kept.
  void Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) override;
  // Deletes every image kept and frees its data.
  void AppendRemove(std::string& out) override;
  // What the terminal kept may be gone: every image is deleted, and sent
  // again when next shown.
  void Forget() override;

 private:
  struct Kept {
    int id = 0;
    pc::Dac dac{};
    std::uint64_t shown_at = 0;  // when last placed, in Encode calls
  };

  // Appends the deletes of stale ids, and room for one more image.
  void MakeRoom(std::string& out);
  int FreeId() const;
  void AppendPlace(int id, const ImageCells& cells, bool send, const pc::Dac& dac,
                   std::string& out);

  int width_ = 0;
  int height_ = 0;
  PalettePng png_;
  std::vector<Kept> kept_;
  std::vector<int> stale_ids_;  // images to delete before the next one is placed
  int placed_id_ = 0;           // the image on screen; 0 for none
  std::uint64_t encodes_ = 0;
  std::string payload_;  // reused
};

}  // namespace host::terminal
