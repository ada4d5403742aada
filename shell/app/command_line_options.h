// What the command line asks of the program. Anything it does not know is
// refused rather than guessed at: a mistyped option must not be taken for a
// page or a site folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLineOptions {
  // kRun opens the main window (with the pages given); kSiteCheck runs the
  // headless site check over a folder.
  enum class Action { kRun, kSiteCheck, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  std::vector<std::string> pages;   // kRun: the pages to open and the program's switches, in order
  std::optional<std::string> site;  // kSiteCheck; none: the sample site
  std::string error;                // why a refused command line was refused
};

inline constexpr const char* kUsageLine = "Usage: quillory [--help] [--version] [PAGE...] | --site-check [SITE-FOLDER]";

// The switches the application itself reads ("-at", "-qvjs=...",
// "-qvlaunchandadmin", "-qvconnectionkey=...", "-qvconnectionpw=..."):
// they travel on its command line with the pages.
bool IsProgramSwitch(const std::string& arg);

// args without the program name. "--" ends the options, so a page or folder
// named like one can still be given.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& args);
