/*
 * Decides from a DOCTYPE's text whether a page gets the compatible layout. IsQuirksDocType lowers
 * the text, cuts the public identifier out of the first pair of quotes, takes the label behind its
 * second double slash and splits that into words for class, language, version and mode. A part
 * that cannot be found settles the matter as standards layout, while text that is no DOCTYPE gets
 * the compatible one.
 */
#include "engine/document/rendering/rendering_mode.h"

#include <string>
#include <vector>

#include "platform/base/strings/blank_chars.h"

namespace {

std::u16string LowerAscii(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& ch : lower) {
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
  }
  return lower;
}

std::vector<std::u16string_view> SplitWords(std::u16string_view text) {
  std::vector<std::u16string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// The version as hundredths, rounded the way the version is compared
// ("4.01" gives 401); text that is no number reads as 0.
int VersionHundredths(std::u16string_view version) {
  double value = 0;
  size_t at = 0;
  for (; at < version.size() && version[at] >= u'0' && version[at] <= u'9'; ++at) {
    value = value * 10 + (version[at] - u'0');
    // Ends the count while the result, times 100, still fits an int.
    if (value > 1e7) return 1000000000;
  }
  if (at < version.size() && version[at] == u'.') {
    double scale = 0.1;
    for (++at; at < version.size() && version[at] >= u'0' && version[at] <= u'9'; ++at, scale /= 10) {
      value += (version[at] - u'0') * scale;
    }
  }
  // The added half hundredth keeps a sum such as 4.01, which binary fractions may hold slightly
  // low, from being cut to 400.
  return static_cast<int>((value + 0.005) * 100);
}

}  // namespace

bool IsQuirksDocType(std::u16string_view directiveText) {
  const std::u16string text = LowerAscii(directiveText);
  if (!std::u16string_view(text).starts_with(u"doctype")) return true;

  const size_t quote1 = text.find(u'"');
  // A missing quote is passed on as npos, because a search from npos + 1 would begin again at 0.
  const size_t quote2 = quote1 == std::u16string::npos ? quote1 : text.find(u'"', quote1 + 1);
  if (quote2 == std::u16string::npos) return false;
  if (std::u16string_view(text).substr(0, quote1).find(u"html") == std::u16string_view::npos) return false;
  const std::u16string_view publicId = std::u16string_view(text).substr(quote1 + 1, quote2 - quote1 - 1);
  if (publicId.empty()) return false;
  const size_t quote3 = text.find(u'"', quote2 + 1);
  const size_t quote4 = quote3 == std::u16string::npos ? quote3 : text.find(u'"', quote3 + 1);
  // An empty pair of quotes puts quote4 right behind quote3 and counts as no system identifier.
  const bool hasSystemId = quote4 != std::u16string::npos && quote4 > quote3 + 1;

  const size_t slashes1 = publicId.find(u"//");
  if (slashes1 == std::u16string_view::npos) return false;
  const size_t slashes2 = publicId.find(u"//", slashes1 + 1);
  if (slashes2 == std::u16string_view::npos) return false;
  // In "-//w3c//dtd html 4.01//en" the double slashes stand at 1 and 6, so the label is "dtd html
  // 4.01".
  std::u16string_view label = publicId.substr(slashes2 + 2);
  label = label.substr(0, label.find(u"//"));

  const std::vector<std::u16string_view> words = SplitWords(label);
  const std::u16string_view wordClass = !words.empty() ? words[0] : std::u16string_view();
  const std::u16string_view language = words.size() > 1 ? words[1] : std::u16string_view();
  std::u16string_view version, mode;
  if (words.size() > 2) {
    const std::u16string_view last = words.back();
    if (last == u"transitional" || last == u"strict" || last == u"frameset") {
      mode = last;
      // With three words the last is the mode and no version is left: "dtd html strict" has none.
      if (words.size() > 3) version = words[2];
    } else {
      version = words[2];
    }
  }

  if (wordClass == u"tlextension") return true;
  if (!language.starts_with(u"html") || version.empty()) return false;
  const int hundredths = VersionHundredths(version);
  // Versions from 2.00 to 3.99 qualify; 1.0 gives 100 and does not.
  if (hundredths < 400) return hundredths >= 200;
  if (mode == u"transitional" || mode == u"frameset") return !hasSystemId;
  return false;
}
