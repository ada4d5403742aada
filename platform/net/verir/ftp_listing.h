// Reads the lines an FTP server sends for LIST, in the Unix "ls -l" style
// or the DOS style, into entries. A name a server could use to reach
// outside the listed folder ("." and "..", or one holding "/" or "\") is
// refused: the line yields no entry.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/verir/net_channel.h"

namespace QVVerIR {

struct FtpListLine {
  std::string name;  // in the server's character set
  std::string linkTarget;
  int64_t size = 0;
  int kind = kNetItemFile;
  int permissions = 0;  // from a Unix line's mode letters, 0 unknown
  std::tm time{};       // as the server wrote it
  bool hasTime = false;
  bool hasClock = false;  // hour and minute given, not only the date
};

// now gives the year of a Unix line that shows a time instead of a year
// (the latest year that does not put the item more than a day ahead).
std::optional<FtpListLine> ParseFtpListLine(std::string_view line, const std::tm& now);

// True for a name a listing may give.
bool IsSafeListedName(std::string_view name);

}  // namespace QVVerIR
