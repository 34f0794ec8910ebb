// A rasterised frame as a PNG file, through libpng.
#pragma once

#include <filesystem>

#include "host/rasteriser.h"

namespace host {

// Writes frame as an 8-bit RGB PNG, replacing the file. False when it cannot
// be written, with errno as the failing call left it and no partial file.
bool WritePng(const std::filesystem::path& path, const RgbFrame& frame);

}  // namespace host
