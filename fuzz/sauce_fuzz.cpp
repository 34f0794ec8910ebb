// Arbitrary files through ReadSauce, from a scratch directory on a Machine
// whose current directory it is.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/types.h"
#include "pc/machine.h"
#include "viewer/sauce.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kb-sauce-fuzz-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchDirectory scratch;
  static const std::filesystem::path file = scratch.path / "FUZZ.ANS";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static pc::Machine machine(pc::MachineOptions{.current_directory = scratch.path});
  static viewer::SauceReader reader;

  const bool found = reader.ReadSauce(machine, kit::Bytes("FUZZ.ANS"));
  Check(machine.dos_files.OpenCount() == 0);
  Check(found ==
        (size >= viewer::kSauceRecordBytes &&
         std::string_view(reinterpret_cast<const char*>(data) + size - 128, 5) == "SAUCE"));
  if (found && size >= 128) {
    Check(std::equal(reader.SauceRecord.begin(), reader.SauceRecord.end(), data + size - 128));
  }
  return 0;
}
