// An animated PNG (APNG) written frame by frame. libpng encodes every frame
// as a PNG of its own; this takes them apart and writes the three chunks
// libpng does not know around their image data: acTL (the frame count),
// fcTL (a frame's place and delay) and fdAT (a later frame's image data).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/record_canvas.h"

namespace host {

class ApngFile {
 public:
  // Creates the file, replacing one there. False, with Error(), when it cannot.
  bool Open(const std::filesystem::path& path);
  // Adds a frame held for delay_ms; png is the encoding of the region of the
  // canvas it replaces. The first frame is the whole canvas, and its PNG
  // gives the file its header and end. A failed write shows in Error().
  void AddFrame(std::span<const std::uint8_t> png, CanvasRegion region, std::uint16_t delay_ms);
  // Ends the file and writes its frame count. False, with Error() and no
  // file left, if this or any earlier write failed.
  bool Close();
  // "cannot write the recording PATH: why"; empty while all is well.
  const std::string& Error() const { return error_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void WriteChunk(const char (&type)[5], std::span<const std::uint8_t> data);
  // acTL: the frames written so far, played for ever.
  void WriteAnimationControl();
  void Write(std::span<const std::uint8_t> bytes);
  void Fail(std::string why);

  std::filesystem::path path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool created_ = false;  // opened here: removed if the recording fails
  std::uint32_t frames_ = 0;
  std::uint32_t sequence_ = 0;       // fcTL and fdAT share one count
  std::vector<std::uint8_t> end_;    // the IEND chunk, from the first frame's PNG
  std::vector<std::uint8_t> chunk_;  // reused for each chunk written
  std::string error_;
};

}  // namespace host
