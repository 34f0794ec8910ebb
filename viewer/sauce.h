// The SAUCE record reader: title, author and comments from an art file's trailer.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/machine.h"

namespace viewer {

struct SauceReader {
  std::array<std::uint8_t, 128> SauceRecord{};
  std::array<std::uint8_t, 645> SauceComments{};
  std::array<char, 81> SauceName{};  // up to 80 characters and a zero

  void ClearSauce();
  // True when the file's last 128 bytes begin with "SAUCE".
  bool ReadSauce(pc::Machine& pc, std::span<const std::uint8_t> name);

  std::span<const std::uint8_t, 35> Title() const {
    return std::span<const std::uint8_t, 128>(SauceRecord).subspan<7, 35>();
  }
  std::span<const std::uint8_t, 20> Author() const {
    return std::span<const std::uint8_t, 128>(SauceRecord).subspan<42, 20>();
  }
};

}  // namespace viewer
