/*
 * Sorts the arguments in one pass into options and operands, and gives the operands their meaning
 * only after the pass, because --site-check may follow its folder. Program switches pass through
 * as operands, in their original place.
 */
#include "shell/app/command_line_options.h"

#include <string_view>

bool IsProgramSwitch(const std::string& arg) {
  if (arg == "-at" || arg == "-qvlaunchandadmin") return true;
  for (std::string_view prefix : {"-qvjs", "-qvconnectionkey=", "-qvconnectionpw="}) {
    // substr stops at the end of a shorter argument, which then compares unequal. "-qvjs" has no
    // equals sign, so anything beginning with it matches.
    if (std::string_view(arg).substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

CommandLineOptions ParseCommandLine(const std::vector<std::string>& args) {
  using Action = CommandLineOptions::Action;
  CommandLineOptions options;
  bool optionsEnded = false;
  bool siteCheck = false;
  std::vector<std::string> operands;
  Action asked = Action::kRun;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      // The first of --help and --version wins, but a later unknown option still refuses the line.
      if (asked == Action::kRun) asked = Action::kHelp;
    } else if (!optionsEnded && arg == "--version") {
      if (asked == Action::kRun) asked = Action::kVersion;
    } else if (!optionsEnded && arg == "--site-check") {
      siteCheck = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-' && !IsProgramSwitch(arg)) {
      return {Action::kRefuse, {}, {}, "unknown option " + arg};
    } else {
      operands.push_back(arg);
    }
  }
  // Tested before help, so "--help --site-check a b" is refused.
  if (siteCheck && operands.size() > 1) return {Action::kRefuse, {}, {}, "more than one site folder"};
  if (asked != Action::kRun) {
    options.action = asked;
  } else if (siteCheck) {
    options.action = Action::kSiteCheck;
  }
  if (siteCheck) {
    if (!operands.empty()) options.site = operands.front();
  } else {
    options.pages = std::move(operands);
  }
  return options;
}
