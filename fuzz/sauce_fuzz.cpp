// Arbitrary files through ReadSauce, from a scratch directory on a Machine
// whose current directory it is: the record is the file's last 128 bytes
// when they begin "SAUCE", and the comment block is what lies 64 x n + 133
// bytes before the end (n the record's count), as much as the buffer holds,
// zeros where nothing was read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "kit/types.h"
#include "pc/machine.h"
#include "viewer/sauce.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz_support::ScratchDirectory scratch("kb-sauce-fuzz");
  static const std::filesystem::path file = scratch.Path() / "FUZZ.ANS";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static pc::Machine machine(pc::MachineOptions{.current_directory = scratch.Path()});
  static viewer::SauceReader reader;

  const bool found = reader.ReadSauce(machine, kit::Bytes("FUZZ.ANS"));
  Check(machine.dos_files.OpenCount() == 0);
  Check(found ==
        (size >= viewer::kSauceRecordBytes &&
         std::string_view(reinterpret_cast<const char*>(data) + size - 128, 5) == "SAUCE"));
  if (found && size >= 128) {
    Check(std::equal(reader.SauceRecord.begin(), reader.SauceRecord.end(), data + size - 128));
  }

  std::array<std::uint8_t, viewer::kSauceCommentBytes> comments{};
  const std::size_t lines = found ? data[size - 128 + 104] : 0;
  const std::size_t block = 64 * lines + 133;  // the ID, the lines and the record
  if (lines > 0 && block <= size) {
    std::copy_n(data + size - block, std::min(block, comments.size()), comments.begin());
  }
  Check(reader.SauceComments == comments);
  return 0;
}
