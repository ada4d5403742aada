// Text conversions at the library's edge: UTF-8 and UTF-16 for callers, and
// a named character set ("ISO-8859-1", "UTF-8", any name iconv knows) for
// the path names a server sends and expects.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QVVerIR {

class Transcoder {
 public:
  static std::string asUTF8(std::u16string_view text);
  static std::u16string asUTF16(std::string_view utf8);
  // nullopt when the set is unknown or the text has a letter the target set
  // cannot hold; nothing is replaced silently.
  static std::optional<std::string> fromUTF8(std::string_view utf8, const std::string& charset);
  static std::optional<std::string> toUTF8(std::string_view text, const std::string& charset);
};

}  // namespace QVVerIR
