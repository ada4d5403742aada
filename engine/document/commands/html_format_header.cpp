/*
 * Splits the head of the data into name:value lines, picks out four byte offsets and the source
 * address, then accepts the offsets only as an ordered set inside the data. ReadOffset turns a bad
 * number into an empty optional, so a malformed offset and an absent one fail through the same
 * test.
 */
#include "engine/document/commands/html_format_header.h"

#include <charconv>
#include <optional>

#include "platform/base/strings/utf.h"

namespace {

constexpr size_t kHeaderBytes = 4096;

// Digits are read up to the first other character, so "00000097" gives 97; blanks alone, a minus
// sign or a number too large for size_t give nothing.
std::optional<size_t> ReadOffset(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  if (value.empty() || value.front() == '-') return std::nullopt;
  size_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end == value.data()) return std::nullopt;
  return number;
}

}  // namespace

bool ReadCFHTMLHeader(std::string_view data, HtmlFormatHeader& header) {
  // After a failed call the offsets are 0, though sourceUrl may already be filled.
  header = HtmlFormatHeader();
  const size_t zero = data.find('\0');
  if (zero != std::string_view::npos) data = data.substr(0, zero);
  if (data.size() > kMaxHtmlFormatSize) return false;
  const std::string_view head = data.substr(0, kHeaderBytes);
  std::optional<size_t> startHtml, endHtml, startFragment, endFragment;
  size_t at = 0;
  while (at < head.size() && head[at] != '<') {
    size_t lineEnd = head.find_first_of("\r\n", at);
    if (lineEnd == std::string_view::npos) lineEnd = head.size();
    const std::string_view line = head.substr(at, lineEnd - at);
    // The first colon splits, so the colons within an address stay in its value.
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = line.substr(0, colon);
      const std::string_view value = line.substr(colon + 1);
      if (name == "StartHTML")
        startHtml = ReadOffset(value);
      else if (name == "EndHTML")
        endHtml = ReadOffset(value);
      else if (name == "StartFragment")
        startFragment = ReadOffset(value);
      else if (name == "EndFragment")
        endFragment = ReadOffset(value);
      else if (name == "SourceURL")
        header.sourceUrl = pl::FromUtf8(value);
    }
    at = lineEnd;
    while (at < head.size() && (head[at] == '\r' || head[at] == '\n')) ++at;
  }
  if (!startHtml || !endHtml || !startFragment || !endFragment) return false;
  const size_t firstMarkup = head.find('<');
  // With StartHTML 105 and the first '<' at 97, the start becomes 97.
  if (firstMarkup != std::string_view::npos && firstMarkup < *startHtml) startHtml = firstMarkup;
  if (!(*startHtml <= *startFragment && *startFragment <= *endFragment && *endFragment <= *endHtml &&
        *endHtml <= data.size()))
    return false;
  header.startHtml = *startHtml;
  header.endHtml = *endHtml;
  header.startFragment = *startFragment;
  header.endFragment = *endFragment;
  return true;
}
