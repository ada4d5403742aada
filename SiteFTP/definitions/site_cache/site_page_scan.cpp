/*
 * Picks the code files out of a page's server directives and reports them to a sink. Each
 * directive is cut out first, then its name and value pairs are read from left to right.
 */
#include "SiteFTP/definitions/site_cache/site_page_scan.h"

#include <cwctype>

namespace {

bool IsNameChar(char16_t c) { return std::iswalnum(c) || c == u'_' || c == u'-' || c == u':'; }

}  // namespace

void ScanCodeFiles(const CString& text, SitePageSink& sink) {
  const std::u16string_view all = text.View();
  for (size_t at = all.find(u"<%@"); at != std::u16string_view::npos; at = all.find(u"<%@", at)) {
    const size_t end = all.find(u"%>", at);
    // The 3 skips "<%@". A directive that is never closed takes the rest of the text, and the loop
    // ends after it.
    const std::u16string_view body = all.substr(at + 3, end == std::u16string_view::npos ? end : end - at - 3);
    size_t i = 0;
    while (i < body.size()) {
      while (i < body.size() && !IsNameChar(body[i])) ++i;
      const size_t nameStart = i;
      while (i < body.size() && IsNameChar(body[i])) ++i;
      const CString name(body.substr(nameStart, i - nameStart));
      while (i < body.size() && body[i] == u' ') ++i;
      // A word without "=", such as Page, is no attribute; i already stands past it, so the scan
      // moves on.
      if (i >= body.size() || body[i] != u'=') continue;
      ++i;
      while (i < body.size() && body[i] == u' ') ++i;
      // Zero means unquoted, and the value then ends at the next space.
      const char16_t quote = i < body.size() && (body[i] == u'"' || body[i] == u'\'') ? body[i] : 0;
      if (quote) ++i;
      const size_t valueStart = i;
      while (i < body.size() && (quote ? body[i] != quote : body[i] != u' ')) ++i;
      const CString value(body.substr(valueStart, i - valueStart));
      if (quote && i < body.size()) ++i;
      if (!value.IsEmpty() && (name.CompareNoCase(u"codebehind") == 0 || name.CompareNoCase(u"src") == 0)) {
        sink.PageLink(value, name, kPageLinkDirective);
      }
    }
    if (end == std::u16string_view::npos) break;
    at = end + 2;
  }
}
