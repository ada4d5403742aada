// Command lines split and joined by the C runtime's rules, the ones every
// Windows program applies to its own command line: white space separates
// arguments; "..." groups; 2n backslashes before a quote give n backslashes
// and the quote acts, 2n+1 give n backslashes and a literal quote; "" inside
// quotes is a literal quote; other backslashes are literal. The program name
// (the first argument) ends at the next quote or white space and knows no
// escapes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pl {

std::vector<std::u16string> CommandLineToArgs(std::u16string_view commandLine);
// Quotes one argument so that CommandLineToArgs gives it back unchanged.
std::u16string QuoteArgument(std::u16string_view argument);
std::u16string ArgsToCommandLine(const std::vector<std::u16string>& args);

}  // namespace pl
