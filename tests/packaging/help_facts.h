// The facts a program's --help states (options and their values, keys, the
// key script's words, exit statuses, environment variables), read from its text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace packaging_test {

struct OptionValue {
  std::string option;  // "--display"
  std::string value;   // "window"
};

struct HelpFacts {
  std::vector<std::string> options;         // "--display", "-h"
  std::vector<OptionValue> option_values;   // from the usage lines' --opt=a|b|c
  std::vector<std::string> keys;            // key names the keys and options tell of
  std::vector<std::string> script_keys;     // key names the --keys paragraph lists
  std::vector<std::string> script_tokens;   // "wait:", "snap:"
  std::vector<std::string> snapshot_kinds;  // ".bin", ".png"
  std::vector<std::string> statuses;        // "0", "128+n"
  std::vector<std::string> variables;       // "KB_PIXELS"
};

// Options are words starting with a dash; keys are the key script's names
// and modified keys (Ctrl-C, Alt+Enter); statuses lead the lines under
// "exit status:".
HelpFacts ReadHelp(std::string_view help);

}  // namespace packaging_test
