// Snapshots of what the display shows: .bin, .txt, .json and .png.
#pragma once

#include <filesystem>
#include <string>

#include "host/video_state.h"

namespace host {

// Text mode: the 4000 bytes of the shown cells. Mode 13h: 64000 pixels, then the 768 DAC bytes.
std::string SnapshotBin(const VideoState& state);
// The shown text page as 25 lines of UTF-8 (code page 437 glyphs, 0 as a blank).
std::string SnapshotText(const VideoState& state);
// Mode, display start, cursor and machine time.
std::string SnapshotJson(const VideoState& state);

// Writes the form the path's extension names (.png: the rasterised frame);
// false, with errno saying why, when the file cannot be written and closed.
bool WriteSnapshot(const std::filesystem::path& path, const VideoState& state);

}  // namespace host
