/*
 * Escapes and unescapes URLs and splits off their query or fragment. Server markup embedded in a
 * URL is recognised by ScanServerMarkupAt and, except in raw escaping, copied through untouched.
 * Unescaping works in two stages: escapes first become characters from 0 to 255, then a detector
 * and the codePage argument settle whether and how these are decoded as bytes.
 */
#include "foundation/urls/url_escape.h"

#include <string_view>

#include "foundation/encodings/encoding_detectors.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/server_markup_scan.h"
#include "platform/base/strings/chartype.h"
#include "platform/base/strings/hex_digit.h"
#include "platform/text/multibyte.h"

namespace {

constexpr int kMaxBytesPerChar = 32;

// Here pos is the index of the first digit, after the "%"; a pair cut off by the end of the text
// does not count.
bool HexPairAt(std::u16string_view text, size_t pos) {
  return pos + 1 < text.size() && HexValue(text[pos]) >= 0 && HexValue(text[pos + 1]) >= 0;
}

void AppendEscape(std::u16string& out, unsigned byte) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  out += u'%';
  out += kDigits[(byte >> 4) & 15];
  out += kDigits[byte & 15];
}

bool IsASCIIAlphaNumeric(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A server-markup span at pos, appended to out; the index after it or -1.
int CopyMarkupSpan(std::u16string_view text, size_t pos, std::u16string& out) {
  CString span;
  const int end = ScanServerMarkupAt(nullptr, text, span, static_cast<int>(pos), -1);
  if (end >= 0) out += span.View();
  return end;
}

// Decodes the runs of byte-sized characters in codePage; characters above
// 255 were never bytes and stay as they are.
CString DecodeByteRuns(std::u16string_view text, int codePage) {
  std::u16string decoded;
  std::string bytes;
  // Bytes are collected and decoded together because one character may take several: C3 A9 is a
  // single character in UTF-8.
  auto flush = [&] {
    if (bytes.empty()) return;
    CString part;
    DecodeToString(codePage, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()), part);
    decoded += part.View();
    bytes.clear();
  };
  for (char16_t c : text) {
    if (c <= 0xFF) {
      bytes += static_cast<char>(c);
    } else {
      flush();
      decoded += c;
    }
  }
  flush();
  return CString(std::move(decoded));
}

}  // namespace

// On false, out already holds the finished result, the text unchanged; on true, out is not
// written.
bool IsEscapableURL(const CString& text, CString& out) {
  if (!text.IsEmpty() && pl::CompareNoCase(text.View().substr(0, 11), u"javascript:") != 0) return true;
  out = text;
  return false;
}

void EscapeURL(const CString& text, CString& out, bool raw, int codePage) {
  // Normalizing works in place, so it is done on a copy. Text that is not escapable is therefore
  // returned in its normalized form.
  CString normalized = text;
  NormalizeUnicodeText(3, normalized);
  if (!IsEscapableURL(normalized, out)) return;
  const std::u16string_view view = normalized.View();
  std::u16string escaped;
  escaped.reserve(view.size() + view.size() / 4);
  BYTE bytes[kMaxBytesPerChar + 1];
  for (size_t i = 0; i < view.size();) {
    if (!raw) {
      const int end = CopyMarkupSpan(view, i, escaped);
      if (end >= 0) {
        i = static_cast<size_t>(end);
        continue;
      }
    }
    const char16_t c = view[i];
    if (std::u16string_view(u"\"<>[\\]^`{}~").find(c) != std::u16string_view::npos) {
      AppendEscape(escaped, c & 0xFF);
    } else if (std::u16string_view(u"#&+/:;=?@!$()*,-._|").find(c) != std::u16string_view::npos ||
               IsASCIIAlphaNumeric(c)) {
      escaped += c;
    } else if (c == u'%') {
      // Unless raw, an existing escape is kept, so "%20" stays as it is while "50%" becomes
      // "50%25". In raw mode "%20" becomes "%2520".
      if (!raw && HexPairAt(view, i + 1)) {
        escaped += c;
      } else {
        escaped += u"%25";
      }
    } else {
      const int units = pl::IsHighSurrogate(c) && i + 1 < view.size() && pl::IsLowSurrogate(view[i + 1]) ? 2 : 1;
      const int count = ConvertFromUnicodeSimple(codePage, view.data() + i, units, bytes, kMaxBytesPerChar);
      for (int b = 0; b < count; ++b) AppendEscape(escaped, bytes[b]);
      i += static_cast<size_t>(units);
      continue;
    }
    ++i;
  }
  out = std::move(escaped);
}

void UnescapeURL(const CString& text, CString& result, int* position, int codePage) {
  CString unchanged;
  if (!IsEscapableURL(text, unchanged)) {
    result = unchanged;
    return;
  }
  if (position) *position = -1;
  const int ansiCodePage = static_cast<int>(GetACP());
  UTF8Detector detector(ansiCodePage);
  const std::u16string_view view = text.View();
  std::u16string built;
  built.reserve(view.size());
  for (size_t i = 0; i < view.size();) {
    const size_t spanStart = built.size();
    const int end = CopyMarkupSpan(view, i, built);
    if (end >= 0) {
      // A later span overwrites this, so the value left is the start of the last span in built.
      if (position) *position = static_cast<int>(spanStart);
      i = static_cast<size_t>(end);
      continue;
    }
    const char16_t c = view[i];
    // "%3A" is left escaped: its characters fall through to the plain copy below.
    if (c == u'%' && HexPairAt(view, i + 1) && view.substr(i + 1, 2) != u"3A") {
      // For "%E9" this is 14 * 16 + 9 = 233, held as one character until the code page is known.
      const char16_t byte = static_cast<char16_t>(HexValue(view[i + 1]) * 16 + HexValue(view[i + 2]));
      detector.Feed(byte);
      built += byte;
      i += 3;
    } else if (c == u'&' && i + 2 < view.size() && view[i + 1] == u'#' && view[i + 2] >= u'0' && view[i + 2] <= u'9') {
      char32_t number = 0;
      i += 2;
      for (; i < view.size() && view[i] >= u'0' && view[i] <= u'9'; ++i) {
        // Once the number passes 0x10FFFF further digits are read but not added, so a long run of
        // digits cannot overflow it.
        if (number <= 0x10FFFF) number = number * 10 + (view[i] - u'0');
      }
      pl::AppendUtf16(built, number);
      if (i < view.size()) ++i;  // the ";" that ends the reference
    } else {
      built += c;
      ++i;
    }
  }
  // Up to here the detector has been fed only the bytes that came from "%" escapes.
  if (detector.Result() == ansiCodePage) {
    result = std::move(built);
    return;
  }
  // Bytes that are not plain text: decide over the whole result which code
  // page they are in. Characters above 255 were never bytes and stay out.
  for (char16_t c : built) {
    if (c <= 0xFF) detector.Feed(c);
  }
  int decodeIn = codePage;
  // A code page given by the caller is used whatever the detector found. Only -1 leaves the choice
  // to it: the system code page when its result is -1, otherwise UTF-8.
  if (decodeIn == -1) decodeIn = detector.Result() == -1 ? ansiCodePage : 65001;
  result = DecodeByteRuns(built, decodeIn);
}

bool StripURLQuery(CString& url) {
  // The last "?" counts, so "a?b?c" becomes "a?b". A fragment after it is cut off too.
  const int query = url.ReverseFind(u'?');
  if (query < 0) return false;
  url = url.Left(query);
  return true;
}

int SplitURLFragment(const CString& url, CString& base, bool& hasTail, CString& tail) {
  // A "#" is preferred wherever it stands, and "?" is tried only without one. For "a?b#c" the base
  // is "a?b", the tail "#c" and the result 3.
  int at = url.ReverseFind(u'#');
  if (at < 0) at = url.ReverseFind(u'?');
  if (at < 0) {
    base = url;
    hasTail = false;
    tail.Empty();
    return -1;
  }
  hasTail = true;
  tail = url.Mid(at);
  // Of a doubled "##" the base loses both: "a##b" gives base "a" and tail "#b", while the returned
  // index is 2, that of the second mark.
  base = url.Left(at > 0 && url[at - 1] == u'#' ? at - 1 : at);
  return at;
}

// Finds the first "?" that is not inside a server-markup span, by jumping over each span the
// scanner reports. The query includes the "?". On false, query and position keep their old values.
bool SplitURLQueryOutsideMarkup(const CString& url, CString& query, int& position) {
  const std::u16string_view view = url.View();
  CString span;
  for (int i = 0; i < url.GetLength();) {
    const int end = ScanServerMarkupAt(nullptr, view, span, i, -1);
    if (end >= 0) {
      i = end;
      continue;
    }
    if (view[i] == u'?') {
      query = url.Mid(i);
      position = i;
      return true;
    }
    ++i;
  }
  return false;
}
