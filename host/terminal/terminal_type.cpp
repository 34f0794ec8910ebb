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

namespace {

// Reads TERM's terminfo entry, then calls read while it is the current one;
// false when terminfo does not know TERM. Reading sends nothing to the
// terminal, and whatever entry was current before stays current after.
template <typename Read>
bool ReadEntry(const char* term, Read read) {
  int status = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return false;
  read();
  del_curterm(cur_term);
  set_curterm(saved);
  return true;
}

// A string capability of the current entry; empty when it has none.
std::string_view StringCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (const char c : name) {
    if (c != '-') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower.find("utf8") != std::string::npos;
}

}  // namespace

bool CanPlaceCursor(const char* term, std::string& error) {
  const std::string_view name = term == nullptr ? "" : term;
  if (name.empty() || name == "dumb") {
    error = name.empty() ? "TERM is not set, so the terminal's kind is unknown"
                         : "the terminal (TERM=dumb) cannot place the cursor";
    return false;
  }
  bool can = true;  // a name terminfo does not know: try anyway
  ReadEntry(term, [&can] { can = !StringCapability("cup").empty(); });
  if (!can) error = "the terminal (TERM=" + std::string(name) + ") cannot place the cursor";
  return can;
}

bool CanShiftCells(const char* term) {
  if (term == nullptr || *term == '\0') return false;
  bool can = false;
  ReadEntry(term, [&can] {
    can = StringCapability("dch") == "\x1b[%p1%dP" && StringCapability("ich") == "\x1b[%p1%d@";
  });
  return can;
}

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
