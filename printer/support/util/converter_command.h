// The command line that sends a file to the installed converter application.
#pragma once

#include <optional>
#include <string>

// "<AppPath>" "%1" from HKEY_LOCAL_MACHINE "SOFTWARE\Orvanel\Skellion
// Printer", its "CurrentVersion" subkey's "Installation" key; none when the
// path cannot be read.
std::optional<std::u16string> ConverterCommandLine();
