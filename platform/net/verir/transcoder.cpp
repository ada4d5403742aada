#include "platform/net/verir/transcoder.h"

#include <iconv.h>

#include <cerrno>

#include "platform/base/strings/utf.h"

namespace QVVerIR {
namespace {

bool IsUtf8Name(const std::string& charset) { return charset.empty() || charset == "UTF-8" || charset == "utf-8"; }

std::optional<std::string> Convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string Transcoder::asUTF8(std::u16string_view text) { return pl::ToUtf8(text); }

std::u16string Transcoder::asUTF16(std::string_view utf8) { return pl::FromUtf8(utf8); }

std::optional<std::string> Transcoder::fromUTF8(std::string_view utf8, const std::string& charset) {
  if (IsUtf8Name(charset)) return std::string(utf8);
  return Convert(utf8, charset.c_str(), "UTF-8");
}

std::optional<std::string> Transcoder::toUTF8(std::string_view text, const std::string& charset) {
  if (IsUtf8Name(charset)) return std::string(text);
  return Convert(text, "UTF-8", charset.c_str());
}

}  // namespace QVVerIR
