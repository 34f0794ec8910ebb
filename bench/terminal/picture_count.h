// How many pictures a terminal byte stream draws: sixel images, kitty images
// sent and kitty images placed again from the ones the terminal keeps, and
// iTerm2 images.
#pragma once

#include <cstddef>
#include <string_view>

namespace bench_terminal {

struct PictureCount {
  std::size_t sent = 0;
  std::size_t placed = 0;
};

inline std::size_t Occurrences(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

inline PictureCount CountPictures(std::string_view stream) {
  return {Occurrences(stream, "\x1bP7;1;0q") + Occurrences(stream, "\x1b_Ga=T") +
              Occurrences(stream, "\x1b]1337;File="),
          Occurrences(stream, "\x1b_Ga=p")};
}

}  // namespace bench_terminal
