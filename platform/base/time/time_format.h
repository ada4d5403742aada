// strftime-style formatting of broken-down times with the C runtime's codes
// and "C" locale texts (%a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X
// %y %Y %z %Z %%, and the '#' flag: %#c and %#x give the long date, other
// numbers lose their leading zeros). An unknown code is copied as written.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace pl {

std::u16string FormatTm(const std::tm& time, std::u16string_view format);

}  // namespace pl
