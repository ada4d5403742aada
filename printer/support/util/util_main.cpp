// skellionprinterutil: adds the converter's print-to verb to the file types
// that can be printed to a chosen printer ("i"), or takes it away ("u").
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/program_folder.h"
#include "platform/res/resource_library.h"
#include "printer/support/util/converter_command.h"
#include "printer/support/util/print_to_verbs.h"

namespace {

constexpr int kUsageExitCode = -1;
constexpr UINT kVerbTextStringId = 1;
constexpr int kVerbTextChars = 1024;

constexpr char kUtilUsage[] =
    "\nRegUtil [i | u] \n\n         i - Install. A command argument is optional. If the VyrelPrinter\n"
    "             app is already installed, the command argument can be left out.\n"
    "             e.g. RegUtil i (if VyrelPrinter is already installed) or\n"
    "                  RegUtil i <VyrelPrinter path in quotes percent-1 in quotes>\n\n"
    "         u - Uninstall \n\n";

int PrintUsage() {
  std::fputs(kUtilUsage, stdout);
  return kUsageExitCode;
}

// The verb's text from the resource script beside the program.
std::u16string VerbDisplayText() {
  // Built from the executable's folder, so the working directory does not matter.
  const std::filesystem::path script =
      std::filesystem::path(pl::GetProgramLocation().executable).parent_path() / "skellionprinterutil.rc";
  const std::u16string scriptPath = pl::FromUtf8(script.string());
  if (HINSTANCE module = pl::LoadResourceLibrary(scriptPath.c_str())) {
    char16_t text[kVerbTextChars] = {};
    // A script that cannot be loaded, or a string that is missing or empty, leads to the fixed
    // text below.
    if (LoadStringW(module, kVerbTextStringId, text, kVerbTextChars) > 0) return text;
  }
  return u"Print to Vyrel Printer";
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first letter decides, so "u" and "Uninstall" are the same; a missing or empty
  // argument gives zero and ends in the usage.
  const char mode = argc > 1 ? argv[1][0] : '\0';
  if (mode == 'u' || mode == 'U') {
    WalkPrintToVerbs(PrintToVerbMode::kUninstall, {}, {});
    // The walk's answer does not reach the exit code; a failure shows only as the message the walk
    // prints.
    return 0;
  }
  if (mode != 'i' && mode != 'I') return PrintUsage();
  // A command given as an argument is used as it stands, and the registry is asked only without
  // one.
  std::optional<std::u16string> command =
      argc > 2 ? std::optional<std::u16string>(pl::FromUtf8(argv[2])) : ConverterCommandLine();
  // Checked before the walk, so an install without a command leaves the registry unchanged.
  if (!command) return PrintUsage();
  WalkPrintToVerbs(PrintToVerbMode::kInstall, VerbDisplayText(), *command);
  return 0;
}
