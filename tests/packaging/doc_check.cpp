/*
 * Compares facts read from a program's --help with its section 1 page, the kelvix-brevan(5) page
 * and the bash completion text. It returns one message per gap, naming the file to edit. Options
 * and exit statuses are checked in both directions; the other facts are checked only from --help
 * toward the docs. A missing section produces one message and skips that section's checks.
 */
#include "tests/packaging/doc_check.h"

#include <algorithm>
#include <cctype>

namespace packaging_test {

namespace {

// Where each section of the pages is written, for the message.
constexpr std::string_view kOptionsSource = "docs/man/options.roff";
constexpr std::string_view kEnvironmentSource = "docs/man/environment.roff";
constexpr std::string_view kFormatSource = "docs/man/kelvix-brevan.5.in";
constexpr std::string_view kCompletionSource = "packaging/bash-completion/kelvix";

// '-', '_' and '+' count as word characters, so "--keys" is not found inside "--keys-file".
bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '+';
}

// text has word with neither side touching another word character.
bool HasWord(std::string_view text, std::string_view word) {
  // Tries every occurrence until one has a boundary on both sides.
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // A word starting with '.' may follow any character, and one ending with ':' may be followed
    // by anything; these forms are used for snapshot kinds and key-script tokens.
    const bool starts = at == 0 || !IsWordCharacter(text[at - 1]) || word.front() == '.';
    const bool ends = end == text.size() || !IsWordCharacter(text[end]) || word.back() == ':';
    if (starts && ends) return true;
  }
  return false;
}

bool AnyTagHas(const RoffSection& section, std::string_view word) {
  return std::ranges::any_of(section.tags,
                             [&](const std::string& tag) { return HasWord(tag, word); });
}

std::string PageName(std::string_view program) {
  return std::string(program) + "(1)";
}

}  // namespace

std::vector<std::string> MissingFromDocs(const HelpFacts& help, const ProgramDocs& docs) {
  std::vector<std::string> missing;
  const std::string page = PageName(docs.program);
  const std::string said = std::string(docs.program) + " --help ";
  // Returns the section or null, recording a message when it is null, so each check block below
  // runs only for a section that exists.
  auto section = [&](const RoffPage& in, std::string_view name, std::string_view where) {
    const RoffSection* found = in.Section(name);
    if (found == nullptr) {
      missing.push_back(std::string(where) + " has no " + std::string(name) + " section");
    }
    return found;
  };

  if (const RoffSection* options = section(docs.page, "OPTIONS", page)) {
    for (const std::string& option : help.options) {
      if (!AnyTagHas(*options, option)) {
        missing.push_back(said + "has the option " + option + ", which the OPTIONS of " + page +
                          " lack: add a .TP paragraph for it to " + std::string(kOptionsSource));
      }
    }
    for (const std::string& tag : options->tags) {
      // Each OPTIONS tag is read as if it were help text, so every option-like word on a .TP line
      // must also appear in --help.
      for (const std::string& option : ReadHelp(tag).options) {
        if (std::ranges::find(help.options, option) == help.options.end()) {
          missing.push_back(page + " has the option " + option + ", which " + said +
                            "lacks: " + std::string(kOptionsSource) + " or host/cli.cpp is stale");
        }
      }
    }
    for (const OptionValue& value : help.option_values) {
      // A value counts only when one tag names both the option and the value.
      const bool documented = std::ranges::any_of(options->tags, [&](const std::string& tag) {
        return HasWord(tag, value.option) && HasWord(tag, value.value);
      });
      if (!documented) {
        missing.push_back(said + "gives " + value.option + " the value " + value.value +
                          ", which its .TP line in " + std::string(kOptionsSource) + " lacks");
      }
    }
  }
  if (const RoffSection* keys = section(docs.page, "KEYS", page)) {
    for (const std::string& key : help.keys) {
      if (!HasWord(keys->text, key)) {
        missing.push_back(said + "names the key " + key + ", which the KEYS of " + page +
                          " lack: add it to docs/man/" + std::string(docs.program) +
                          ".1.in, or docs/man/run-keys.roff for keys of both programs");
      }
    }
  }
  if (const RoffSection* statuses = section(docs.page, "EXIT STATUS", page)) {
    for (const std::string& status : help.statuses) {
      // Exact equality with a tag, not HasWord: the tag line must be just the status text.
      if (std::ranges::find(statuses->tags, status) == statuses->tags.end()) {
        missing.push_back(said + "lists exit status " + status + ", which the EXIT STATUS of " +
                          page + " lacks: add a .TP paragraph to docs/man/" +
                          std::string(docs.program) +
                          ".1.in, or docs/man/host-statuses.roff for statuses of both programs");
      }
    }
    for (const std::string& status : statuses->tags) {
      if (std::ranges::find(help.statuses, status) == help.statuses.end()) {
        missing.push_back(page + " lists exit status " + status + ", which " + said +
                          "lacks: the page or host/cli.cpp is stale");
      }
    }
  }
  if (const RoffSection* environment = section(docs.page, "ENVIRONMENT", page)) {
    for (const std::string& variable : help.variables) {
      if (!AnyTagHas(*environment, variable)) {
        missing.push_back(said + "names the variable " + variable + ", which the ENVIRONMENT of " +
                          page + " lacks: add it to " + std::string(kEnvironmentSource));
      }
    }
  }

  // The format page is the same for every program, so its name is fixed here.
  const std::string format_page = "kelvix-brevan(5)";
  if (const RoffSection* script = section(docs.format_page, "KEY SCRIPT", format_page)) {
    for (const std::string& key : help.script_keys) {
      if (!HasWord(script->text, key)) {
        missing.push_back(said + "lists the key script's key name " + key +
                          ", which the KEY SCRIPT of " + format_page + " lacks: add it to " +
                          std::string(kFormatSource));
      }
    }
    for (const std::string& token : help.script_tokens) {
      if (!AnyTagHas(*script, token)) {
        missing.push_back(said + "has the key script token " + token +
                          ", which the KEY SCRIPT of " + format_page +
                          " lacks: add a .TP paragraph for it to " + std::string(kFormatSource));
      }
    }
  }
  if (const RoffSection* snapshots = section(docs.format_page, "SNAPSHOTS", format_page)) {
    for (const std::string& kind : help.snapshot_kinds) {
      if (!AnyTagHas(*snapshots, kind)) {
        missing.push_back(said + "has the snapshot kind " + kind + ", which the SNAPSHOTS of " +
                          format_page + " lack: add a .TP paragraph for it to " +
                          std::string(kFormatSource));
      }
    }
  }

  // For the completion, any bounded occurrence anywhere in the script counts.
  for (const std::string& option : help.options) {
    if (!HasWord(docs.completion, option)) {
      missing.push_back(said + "has the option " + option +
                        ", which the completion lacks: add it to " +
                        std::string(kCompletionSource));
    }
  }
  for (const OptionValue& value : help.option_values) {
    if (!HasWord(docs.completion, value.value)) {
      missing.push_back(said + "gives " + value.option + " the value " + value.value +
                        ", which the completion lacks: add it to " +
                        std::string(kCompletionSource));
    }
  }
  // Messages come in the order of the checks above, not sorted.
  return missing;
}

}  // namespace packaging_test
