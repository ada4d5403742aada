/*
 * Rewrites addresses so that they still reach their targets after the markup around them has
 * moved. RewriteLink and RewriteIncludePath work on one address: they unescape it, resolve it
 * against the old document, relate the result to the new one and escape it again. The other
 * rewriting functions find addresses in include comments, styles and server markup, hand each to
 * one of these two and splice the result into the surrounding text. A false result means nothing
 * was changed, and the output then holds the input text.
 */
#include "engine/document/commands/link_rewrite.h"

#include <cwctype>

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/relative_uri.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/chartype.h"

namespace {

constexpr int kUTF8 = 65001;

bool IsJavascriptLink(const CString& link) { return pl::CompareNoCase(link.View().substr(0, 11), u"javascript:") == 0; }

// The address a "javascript:" link assigns: inside the first pair of quotes,
// when the quote comes before any "+" or "&" and no call ("(") before it.
bool QuotedAddress(const CString& link, CString& prefix, CString& inner, CString& suffix) {
  // In javascript:location='a.htm' the prefix ends with the opening quote, the inner part is a.htm
  // and the suffix starts with the closing quote, so joining the three gives the link back. In
  // javascript:go('a.htm') the "(" comes first, so the string is a call's argument and the link is
  // left alone.
  const int quote = link.FindOneOf(u"\"'");
  if (quote < 0) return false;
  const int joiner = link.FindOneOf(u"+&");
  if (joiner >= 0 && joiner < quote) return false;
  const int call = link.Find(u'(');
  if (call >= 0 && call < quote) return false;
  const int closing = link.Find(link[quote], quote + 1);
  if (closing < 0) return false;
  prefix = link.Left(quote + 1);
  inner = link.Mid(quote + 1, closing - quote - 1);
  suffix = link.Mid(closing);
  return true;
}

bool EndsWithSlash(const CString& text) { return !text.IsEmpty() && text[text.GetLength() - 1] == u'/'; }

// The absolute address made relative again from the new document; the
// target itself when no relative link can be made.
CString RelinkFrom(const LinkRewriteContext& context, const CString& absolute, int mode) {
  CString link;
  if (NeighbourMakeRelativeLinkPath(context.newDocument, context.newSiteRoot, absolute, link, mode, 1) == 0) {
    link = absolute;
  }
  return link;
}

}  // namespace

bool RewriteLink(const LinkRewriteContext& context, const CString& link, CString& newLink, bool checkRootRelative) {
  newLink = link;
  // A bare fragment points into the document itself and stays right wherever that document goes.
  if (link.IsEmpty() || link[0] == u'#') return false;
  // True when the new document's address does not begin with the old site root. A link such as
  // "/img/a.gif" would then be looked up under another root, so it must be rewritten. An empty old
  // root is a prefix of everything and gives false.
  const bool leavesOldSite =
      checkRootRelative && context.newDocument.View().substr(0, static_cast<size_t>(context.oldSiteRoot.GetLength())) !=
                               context.oldSiteRoot.View();
  if (link[0] == u'/' && !context.rootRelative && !leavesOldSite) return false;

  CString unescaped;
  CString prefix;
  CString suffix;
  int markup = -1;
  if (IsJavascriptLink(link)) {
    markup = 0;
    unescaped = link;
  } else {
    UnescapeURL(link, unescaped, &markup, kUTF8);
  }
  // A link that begins with markup or script can be moved only through a quoted address inside it.
  // Markup further in is accepted only after the "?": "page.asp?id=" followed by markup has its
  // "?" at 8 and its markup at 12, so the path is complete and can be resolved.
  if (markup == 0) {
    CString inner;
    if (!QuotedAddress(unescaped, prefix, inner, suffix)) return false;
    unescaped = inner;
  } else if (markup > 0) {
    const int query = unescaped.Find(u'?');
    if (query < 0 || query > markup) return false;
  }

  CString absolute;
  // An address that cannot be resolved against the old document has no known target, so it is left
  // as written.
  if (MakeAbsoluteURL(context.oldDocument, context.oldSiteRoot, unescaped, absolute) != kResolved) return false;
  const int mode = context.newSiteRoot.IsEmpty() || context.relativeMode == 1 ? 1 : 0;
  CString moved = RelinkFrom(context, absolute, mode);
  // In this mode a link that was relative to the document is preferably made relative again by
  // MakeRelativeURI; an empty result keeps the link from RelinkFrom.
  if (mode == 1 && ClassifyURL(unescaped) == kLinkDocumentRelative) {
    const CString relative = MakeRelativeURI(absolute, context.newDocument);
    if (!relative.IsEmpty()) moved = relative;
  }
  // A folder link keeps its "/": without it the server answers with a
  // redirect, and relative links inside resolve against the parent.
  if (EndsWithSlash(unescaped) && !EndsWithSlash(moved)) moved += u'/';
  // Compared in unescaped form, so a mere difference in escaping does not count as a change.
  if (moved == unescaped) return false;
  EscapeURL(moved, newLink, false, kUTF8);
  // Both parts are non-empty only after QuotedAddress succeeded, and they already contain the
  // quotes.
  if (!prefix.IsEmpty() && !suffix.IsEmpty()) newLink = prefix + newLink + suffix;
  return true;
}

// Follows the same path as RewriteLink, but asks for relative mode whatever the context says,
// knows no script links and adds no closing "/". Unless rootRelative is set, an empty path, a root
// path or a fragment stays as it is.
bool RewriteIncludePath(const LinkRewriteContext& context, const CString& path, CString& newPath) {
  newPath = path;
  if (!context.rootRelative && (path.IsEmpty() || path[0] == u'/' || path[0] == u'#')) return false;
  CString unescaped;
  int markup = -1;
  UnescapeURL(path, unescaped, &markup, kUTF8);
  const int query = unescaped.Find(u'?');
  // Markup in front of the "?", or with no "?" at all, makes the file name depend on the server,
  // so there is no fixed path to move.
  if (markup >= 0 && (query < 0 || markup < query)) return false;
  CString absolute;
  if (MakeAbsoluteURL(context.oldDocument, context.oldSiteRoot, unescaped, absolute) != kResolved) return false;
  CString moved = RelinkFrom(context, absolute, 1);
  if (ClassifyURL(unescaped) == kLinkDocumentRelative) {
    const CString relative = MakeRelativeURI(absolute, context.newDocument);
    if (!relative.IsEmpty()) moved = relative;
  }
  if (moved == unescaped) return false;
  EscapeURL(moved, newPath, false, kUTF8);
  return true;
}

// For --#include file="a.inc" the result is pathStart 17 and pathLength 5, without the quotes. On
// failure include may be partly filled, so it must be used only when the result is true.
bool ParseSSIIncludeComment(const CString& text, SSIInclude& include) {
  const std::u16string_view view = text.View();
  size_t at = view.find(u"#include");
  if (at == std::u16string_view::npos) at = view.find(u"#INCLUDE");
  if (at == std::u16string_view::npos) return false;
  at += 8;
  while (at < view.size() && std::iswspace(view[at])) ++at;
  size_t nameEnd = at;
  while (nameEnd < view.size() && std::iswalpha(view[nameEnd])) ++nameEnd;
  const std::u16string_view name = view.substr(at, nameEnd - at);
  if (pl::CompareNoCase(name, u"file") == 0) {
    include.isVirtual = false;
  } else if (pl::CompareNoCase(name, u"virtual") == 0) {
    include.isVirtual = true;
  } else {
    return false;
  }
  at = nameEnd;
  while (at < view.size() && std::iswspace(view[at])) ++at;
  if (at >= view.size() || view[at] != u'=') return false;
  ++at;
  while (at < view.size() && std::iswspace(view[at])) ++at;
  if (at >= view.size()) return false;
  const char16_t quote = view[at];
  size_t start = at;
  size_t end;
  if (quote == u'"' || quote == u'\'') {
    start = at + 1;
    end = view.find(quote, start);
    if (end == std::u16string_view::npos) return false;
  } else {
    // An unquoted path ends at a blank or a dash, so that the closing dashes of the comment are
    // not taken into it.
    end = start;
    while (end < view.size() && !std::iswspace(view[end]) && view[end] != u'-') ++end;
  }
  include.pathStart = static_cast<int>(start);
  include.pathLength = static_cast<int>(end - start);
  return true;
}

bool RewriteSSIIncludeComment(const LinkRewriteContext& context, const CString& text, CString& newText) {
  newText = text;
  SSIInclude include;
  // Virtual includes are left as they are; only paths given with "file" are moved here.
  if (!ParseSSIIncludeComment(text, include) || include.isVirtual) return false;
  CString path;
  if (!RewriteIncludePath(context, text.Mid(include.pathStart, include.pathLength), path)) return false;
  newText = text.Left(include.pathStart) + path + text.Mid(include.pathStart + include.pathLength);
  return true;
}

bool RewriteStyleURLs(const LinkRewriteContext& context, const CString& declarations, CString& newDeclarations) {
  newDeclarations.Empty();
  CString lower = declarations;
  lower.MakeLower();
  bool changed = false;
  // Marks how much of the input has already been written out. Addresses that stay the same are not
  // copied at once but go along with the next piece or the tail.
  int copied = 0;
  for (int at = lower.Find(u"url(");; at = lower.Find(u"url(", at + 4)) {
    if (at < 0) break;
    int start = at + 4;
    int close = declarations.Find(u')', start);
    if (close < 0) break;
    int end = close;
    while (start < end && (declarations[start] == u' ' || declarations[start] == u'\t')) ++start;
    while (end > start && (declarations[end - 1] == u' ' || declarations[end - 1] == u'\t')) --end;
    // A matching pair of quotes is stripped before rewriting. At least two characters are
    // required, so a lone quote is not taken for both ends.
    if (end - start >= 2 && (declarations[start] == u'"' || declarations[start] == u'\'') &&
        declarations[end - 1] == declarations[start]) {
      ++start;
      --end;
    }
    CString moved;
    if (!RewriteLink(context, declarations.Mid(start, end - start), moved, true)) continue;
    // The new address is written without quotes or inner blanks, so url( "a.gif" ) comes out in
    // the form url(../a/a.gif).
    newDeclarations += declarations.Mid(copied, at - copied) + u"url(" + moved + u")";
    copied = close + 1;
    changed = true;
  }
  newDeclarations += declarations.Mid(copied);
  return changed;
}

bool RewriteStyleSheetText(const LinkRewriteContext& context, const CString& sheet, CString& newSheet) {
  // url() first: the imports it writes must not be moved twice.
  CString text;
  bool changed = RewriteStyleURLs(context, sheet, text);
  // Made from text, not sheet: the first step may have changed lengths, and the offsets found here
  // must fit the string they are applied to.
  CString lower = text;
  lower.MakeLower();
  newSheet.Empty();
  int copied = 0;
  for (int at = lower.Find(u"@import"); at >= 0; at = lower.Find(u"@import", at + 7)) {
    int open = at + 7;
    while (open < text.GetLength() && (text[open] == u' ' || text[open] == u'\t')) ++open;
    // An import in the url( form has no quote here and is passed over, because the first step has
    // already dealt with it.
    if (open >= text.GetLength() || (text[open] != u'"' && text[open] != u'\'')) continue;
    const int close = text.Find(text[open], open + 1);
    if (close < 0) break;
    CString moved;
    if (!RewriteLink(context, text.Mid(open + 1, close - open - 1), moved, true)) continue;
    // The quoted string is replaced together with its quotes, so @import "a.css" takes the form
    // @import url(../a/a.css).
    newSheet += text.Mid(copied, open - copied) + u"url(" + moved + u")";
    copied = close + 1;
    changed = true;
  }
  newSheet += text.Mid(copied);
  return changed;
}

namespace {

// Counting "#" as part of a name keeps the "#include" of a comment from being taken for a
// server-language include.
bool IsIncludeNameChar(char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) || c == u'_' || c == u'#'; }

int SkipIncludeBlanks(const CString& text, int at) {
  while (at < text.GetLength() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
  return at;
}

// The quoted path after an include keyword ending before at; -1 for none.
int FindIncludePathQuote(const CString& text, const CString& lower, int at) {
  // Accepts include "a.inc", require_once('a.inc') and include file="a.inc", and returns the
  // position of the opening quote. Any other word after the keyword, "virtual" among them, gives
  // -1, so such an include stays unchanged.
  if (lower.Mid(at, 5) == u"_once") at += 5;
  // "included" is no keyword.
  if (at < text.GetLength() && IsIncludeNameChar(text[at])) return -1;
  at = SkipIncludeBlanks(text, at);
  if (at < text.GetLength() && text[at] == u'(') at = SkipIncludeBlanks(text, at + 1);
  if (lower.Mid(at, 4) == u"file") {
    at = SkipIncludeBlanks(text, at + 4);
    if (at >= text.GetLength() || text[at] != u'=') return -1;
    at = SkipIncludeBlanks(text, at + 1);
  }
  if (at >= text.GetLength() || (text[at] != u'"' && text[at] != u'\'')) return -1;
  return at;
}

}  // namespace

bool RewriteServerIncludes(const LinkRewriteContext& context, const CString& markup, CString& newMarkup) {
  CString lower = markup;
  lower.MakeLower();
  newMarkup.Empty();
  bool changed = false;
  int copied = 0;
  for (int at = 0; at < markup.GetLength(); ++at) {
    int keywordLength = 0;
    if (lower.Mid(at, 7) == u"include" || lower.Mid(at, 7) == u"require") keywordLength = 7;
    // The keyword must not continue a longer name, so "myinclude" is passed over.
    if (!keywordLength || (at > 0 && IsIncludeNameChar(markup[at - 1])) || at < copied) continue;
    const int open = FindIncludePathQuote(markup, lower, at + keywordLength);
    if (open < 0) continue;
    const int close = markup.Find(markup[open], open + 1);
    if (close < 0) break;
    CString moved;
    if (!RewriteIncludePath(context, markup.Mid(open + 1, close - open - 1), moved)) continue;
    // Copies up to and including the opening quote. The closing quote stays in the input and goes
    // out with the next piece, so the quoting style is kept.
    newMarkup += markup.Mid(copied, open + 1 - copied) + moved;
    copied = close;
    // Resumes after the path, so a word such as "include" inside a rewritten file name is not
    // examined as a keyword.
    at = close;
    changed = true;
  }
  newMarkup += markup.Mid(copied);
  return changed;
}

RelocatedLinkRewriter::RelocatedLinkRewriter(const CString& newBase, const CString& oldBase, const CString& siteRoot,
                                             const CString& newSiteRoot)
    : newBase_(newBase), oldBase_(oldBase), siteRoot_(siteRoot), newSiteRoot_(newSiteRoot) {}

// Returns 0 to leave the link alone and LINK_REPLACED when newUrl holds its replacement, counting
// the latter in rewritten_. With an empty new site root, root-relative links are not checked for
// leaving the old site and stay unchanged.
int RelocatedLinkRewriter::FoundLink(const CString& url, const CString&, bool, bool, CString& newUrl) {
  LinkRewriteContext context;
  context.newDocument = newBase_;
  context.oldDocument = oldBase_;
  context.oldSiteRoot = siteRoot_;
  context.newSiteRoot = newSiteRoot_;
  // A root-relative link reaches the same file from anywhere in its site.
  if (!RewriteLink(context, url, newUrl, !newSiteRoot_.IsEmpty())) return 0;
  ++rewritten_;
  return LINK_REPLACED;
}
