// The command line that sends a file to the installed converter application.
#pragma once

#include <optional>
#include <string>

// "<AppPath>" "%1" from HKEY_LOCAL_MACHINE "SOFTWARE\Orvanel\Skellion
// Printer", its "CurrentVersion" subkey's "Installation" key; none when the
// path cannot be read.
std::optional<std::u16string> ConverterCommandLine();
// The converter application's path, "AppPath" of that key; none when it
// cannot be read (empty when the converter is not installed).
std::optional<std::u16string> ConverterAppPath();
