/*
 * Loads an art file's SAUCE trailer into the reader's buffers: ReadSauce clears them, keeps the
 * name, reads the last 128 bytes and checks the ID, then reads the announced comment block; every
 * opened file is closed before returning.
 */
#include "viewer/sauce.h"

#include <algorithm>
#include <string_view>

namespace viewer {

bool IsSauceRecord(std::span<const std::uint8_t, kSauceRecordBytes> record) {
  const auto id = record.subspan<sauce_field::ID.offset, sauce_field::ID.bytes>();
  return std::equal(id.begin(), id.end(), kSauceId.begin(), kSauceId.end());
}

void SauceReader::ClearSauce() {
  SauceRecord.fill(0);
  SauceComments.fill(0);
}

bool SauceReader::ReadSauce(pc::Machine& machine, std::span<const std::uint8_t> name) {
  ClearSauce();
  // Longer names do not fit SauceName and are no DOS name anyway.
  if (name.empty() || name.size() > kSauceNameChars) return false;
  std::copy(name.begin(), name.end(), SauceName.begin());
  SauceName[name.size()] = 0;

  auto& dos = machine.dos_files;
  const auto handle =
      dos.Open(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
  if (!handle) return false;

  bool found = false;
  // A failed seek or short read leaves found false.
  if (dos.SeekFromEnd(*handle, -static_cast<std::int32_t>(kSauceRecordBytes))) {
    const auto got = dos.Read(*handle, SauceRecord);
    found = got && *got == kSauceRecordBytes && IsSauceRecord(SauceRecord);
  }
  const std::uint8_t lines = SauceCommentLines(SauceRecord);
  if (found && lines != 0) {
    // A count larger than the file fails the seek and leaves the comments zero.
    const std::int32_t block = SauceCommentBlockBytes(lines);
    if (dos.SeekFromEnd(*handle, -block)) {
      // The block spans "COMNT" to the record's end; one line gives 5 + 64 + 128 = 197 bytes, all
      // read, while ten lines give 773, cut to the 645 holding the ID and lines.
      const auto take = std::min<std::size_t>(static_cast<std::size_t>(block), kSauceCommentBytes);
      (void)dos.Read(*handle, std::span(SauceComments).first(take));
    }
  }
  dos.Close(*handle);
  return found;
}

}  // namespace viewer
