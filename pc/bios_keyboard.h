// The keyboard BIOS of a PC with the enhanced (101/102-key) keyboard: how its
// int 09h handler marks, as it buffers them, the keystrokes the 84-key
// keyboard never had, and what each int 16h read function makes of a word.
// Programs written for the old keyboard call functions 00h and 01h, which
// drop those keystrokes or give them in their old form; 10h and 11h, made
// for the new keyboard, return every keystroke.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// int 09h: the word buffered for a key word as the keyboard gives it (what
// function 10h returns). Alt with a key that had no Alt code before (Esc,
// Backspace, Enter, [ ] ; ' ` \ , . / and the keypad's * - +), and the keypad's
// 5 without NumLock, are marked with ASCII F0h in place of 00h.
std::uint16_t BufferedKeyWord(std::uint16_t keyboard_word);

// int 16h functions 00h and 01h: what they return for a buffered word, or
// nothing when they throw it away: scan codes above 84h (F11, F12, the new
// Ctrl and Alt combinations) and the F0h marks. The grey keys' E0h becomes
// 00h; the keypad's Enter and / come back as the main keys' words.
std::optional<std::uint16_t> StandardKeyWord(std::uint16_t buffered);

// int 16h functions 10h and 11h: every word as the keyboard gave it.
std::uint16_t EnhancedKeyWord(std::uint16_t buffered);

}  // namespace pc
