/*
 * Splits, decodes and builds links with plain text searches; SplitFirstLink leaves its pieces
 * undecoded, and the rest it returns can be split again for the next link.
 */
#include "shell/controls/texts/link_markup.h"

#include <string_view>

bool SplitFirstLink(const CString& markup, LinkSplit& split) {
  const int withTarget = markup.Find(u"<a href=\"");
  const int bare = markup.Find(u"<a>");
  if (withTarget < 0 && bare < 0) return false;
  // The form that comes first wins; a missing one is -1 and must not count as earlier.
  const bool hasTarget = withTarget >= 0 && (bare < 0 || withTarget < bare);
  const int start = hasTarget ? withTarget : bare;
  int searchFrom = start;
  CString target;
  if (hasTarget) {
    const int open = markup.Find(u'"', start);
    const int close = open < 0 ? -1 : markup.Find(u'"', open + 1);
    if (close < 0) return false;
    target = markup.Mid(open + 1, close - open - 1);
    // Going on from the closing quote keeps a '>' inside the target from ending the tag.
    searchFrom = close;
  }
  const int tagEnd = markup.Find(u'>', searchFrom);
  const int end = tagEnd < 0 ? -1 : markup.Find(u"</a>", tagEnd + 1);
  if (end < 0) return false;
  // The result is written only once all parts are found, so a failed call leaves split unchanged.
  split.before = markup.Left(start);
  split.text = markup.Mid(tagEnd + 1, end - tagEnd - 1);
  split.target = target;
  split.rest = markup.Mid(end + 4);
  return true;
}

CString DecodeLinkEntities(const CString& text) {
  if (text.Find(u'&') < 0) return text;
  struct Entity {
    const char16_t* name;
    char16_t sign;
  };
  static constexpr Entity kLinkEntities[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&amp;", u'&'}};
  CString out;
  const std::u16string_view view = text.View();
  for (size_t i = 0; i < view.size();) {
    bool decoded = false;
    for (const Entity& entity : kLinkEntities) {
      const std::u16string_view name(entity.name);
      // Decoded signs are not scanned again, so &amp;lt; becomes &lt; and not a bare sign.
      if (view.substr(i, name.size()) == name) {
        out += entity.sign;
        i += name.size();
        decoded = true;
        break;
      }
    }
    if (!decoded) out += view[i++];
  }
  return out;
}

CString EscapeLinkText(const CString& text) {
  CString markup = text;
  // The ampersand goes first; done last, it would also escape those the other two add, turning
  // &lt; into &amp;lt;.
  markup.Replace(u"&", u"&amp;");
  markup.Replace(u"<", u"&lt;");
  markup.Replace(u">", u"&gt;");
  return markup;
}

CString LinkMarkup(const CString& target, const CString& text) {
  CString href = target;
  // A quote in the target would end the attribute early; SplitFirstLink hands the %22 back as it
  // stands.
  href.Replace(u"\"", u"%22");
  return u"<a href=\"" + href + u"\">" + EscapeLinkText(text) + u"</a>";
}
