/*
 * Builds snapshot files from a captured video state in four forms and writes the one a path's
 * extension selects. The raw form appends the DAC bytes only outside text mode. The text form
 * reads each cell's character byte. The JSON form reports mode, start, cursor and time.
 */
#include "host/snapshot.h"

#include <cstdio>
#include <fstream>

#include "host/png_file.h"
#include "host/rasteriser.h"
#include "pc/code_page_437.h"

namespace host {

std::string SnapshotBin(const VideoState& state) {
  std::string out(state.shown.begin(), state.shown.end());
  if (!state.IsText()) out.append(state.dac.begin(), state.dac.end());
  return out;
}

std::string SnapshotText(const VideoState& state) {
  std::string out;
  if (!state.IsText()) {
    for (int row = 0; row < pc::kTextRows; ++row) out += '\n';
    return out;
  }
  for (std::size_t row = 0; row < pc::kTextRows; ++row) {
    for (std::size_t column = 0; column < pc::kTextColumns; ++column) {
      // Cells are character and attribute byte pairs, so a cell's character sits at twice its
      // index and the attribute is skipped.
      pc::AppendGlyphUtf8(out, state.shown[(row * pc::kTextColumns + column) * 2]);
    }
    out += '\n';
  }
  return out;
}

std::string SnapshotJson(const VideoState& state) {
  char json[256];
  // Time truncates microseconds to whole milliseconds, so 2999 gives 2; the cursor shape prints as
  // four hex digits.
  std::snprintf(json, sizeof json,
                "{\"mode\": %d, \"start\": %u, \"cursor\": {\"column\": %d, \"row\": %d, "
                "\"shape\": \"%04X\", \"visible\": %s}, \"time_ms\": %lld}\n",
                static_cast<int>(state.mode), state.display_start, state.cursor_column,
                state.cursor_row, state.cursor_shape, state.cursor_visible ? "true" : "false",
                static_cast<long long>(state.time.count / 1000));
  return json;
}

bool WriteSnapshot(const std::filesystem::path& path, const VideoState& state) {
  const std::string ext = path.extension().string();
  if (ext == ".png") return WritePng(path, Rasterise(state));
  // The match is case-sensitive, and any other extension gets JSON, so .json, .PNG and a bare name
  // all do.
  const std::string body = ext == ".bin"   ? SnapshotBin(state)
                           : ext == ".txt" ? SnapshotText(state)
                                           : SnapshotJson(state);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(body.data(), static_cast<std::streamsize>(body.size()));
  // A short file stays in the stream's buffer until the close writes it: a
  // full disk shows only then.
  file.close();
  // fail() also catches a file that never opened, since writing and closing it set failbit.
  return !file.fail();
}

}  // namespace host
