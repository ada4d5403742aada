// What the command line asks of the program. Anything it does not know is
// refused rather than guessed at: a mistyped option must not be taken for a
// site folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLineOptions {
  enum class Action { kRun, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  std::optional<std::string> site;  // none: the sample site
  std::string error;                // why a refused command line was refused
};

inline constexpr const char* kUsageLine = "Usage: quillory [--help] [--version] [SITE-FOLDER]";

// args without the program name. "--" ends the options, so a folder named
// like one can still be given.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& args);
