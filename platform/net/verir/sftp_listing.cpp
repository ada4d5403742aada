#include "platform/net/verir/sftp_listing.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string_view>

namespace QVVerIR {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool HasControlCharacter(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace

std::vector<FtpListLine> ParseSftpListing(const std::string& longForm, const std::string& names) {
  const std::time_t nowSeconds = std::time(nullptr);
  std::tm now{};
  gmtime_r(&nowSeconds, &now);
  const std::vector<std::string_view> longLines = Lines(longForm);
  const std::vector<std::string_view> nameLines = Lines(names);
  std::vector<FtpListLine> entries;
  // The folder changed between the two reads: nothing in it can be told
  // apart safely, and the caller lists again later.
  if (longLines.size() != nameLines.size()) return entries;
  bool lastTaken = false;
  for (size_t i = 0; i < longLines.size(); ++i) {
    // The long form starts each entry with its type and sizes: a line the
    // same in both reads is a piece of the name before it.
    if (longLines[i] == nameLines[i]) {
      if (lastTaken) entries.pop_back();
      lastTaken = false;
      continue;
    }
    std::optional<FtpListLine> entry = ParseFtpListLine(longLines[i], now);
    lastTaken = entry && entry->name == nameLines[i] && !HasControlCharacter(entry->name);
    if (lastTaken) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace QVVerIR
