#include "host/terminal/terminal_type.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

// term.h defines macros named after every capability; kept to this file.
#include <curses.h>
#include <term.h>

namespace host::terminal {

bool CanPlaceCursor(const char* term, std::string& error) {
  const std::string_view name = term == nullptr ? "" : term;
  if (name.empty() || name == "dumb") {
    error = name.empty() ? "TERM is not set, so the terminal's kind is unknown"
                         : "the terminal (TERM=dumb) cannot place the cursor";
    return false;
  }
  // Reading the entry sends nothing to the terminal.
  int status = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return true;  // unknown: try anyway
  char* cup = tigetstr(const_cast<char*>("cup"));
  const bool can = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  set_curterm(saved);
  if (!can) error = "the terminal (TERM=" + std::string(name) + ") cannot place the cursor";
  return can;
}

namespace {

bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (const char c : name) {
    if (c != '-') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower.find("utf8") != std::string::npos;
}

}  // namespace

bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = NamesUtf8(nl_langinfo(CODESET));
  } else {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') {
        utf8 = NamesUtf8(value);
        break;
      }
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace host::terminal
