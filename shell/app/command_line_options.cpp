#include "shell/app/command_line_options.h"

CommandLineOptions ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineOptions options;
  bool optionsEnded = false;
  int folders = 0;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      if (options.action == CommandLineOptions::Action::kRun) options.action = CommandLineOptions::Action::kHelp;
    } else if (!optionsEnded && arg == "--version") {
      if (options.action == CommandLineOptions::Action::kRun) options.action = CommandLineOptions::Action::kVersion;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return {CommandLineOptions::Action::kRefuse, {}, "unknown option " + arg};
    } else if (++folders > 1) {
      return {CommandLineOptions::Action::kRefuse, {}, "more than one site folder"};
    } else {
      options.site = arg;
    }
  }
  return options;
}
