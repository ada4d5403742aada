/*
 * Sorts links by their first characters, resolves them to full URLs and writes them back in
 * relative form. Resolving cleans the link, takes the base or the root as a starting URL and then
 * walks the link's components, dropping the last folder for ".." and appending other names.
 * Writing back resolves first and gives the full URL to the link routine, keeping the original
 * link wherever a step has no answer.
 */
#include "foundation/urls/url_links.h"

#include <string_view>

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/relative_uri.h"
#include "foundation/urls/url_components.h"

namespace {

bool IsMissing(const char16_t* url) { return !url || !*url || std::u16string_view(url) == u"ftp:///"; }

CString WithoutTrailingSlash(const char16_t* url) {
  CString text(url ? url : u"");
  StripTrailingSlash(text);
  return text;
}

// Drops doubled "/" and "." segments after any "scheme://" part, except from
// the links "." and "./" themselves.
CString CleanLink(const CString& link) {
  const std::u16string_view view = link.View();
  if (view == u"." || view == u"./") return link;
  const size_t schemeEnd = view.find(u"://");
  const size_t keep = schemeEnd == std::u16string_view::npos ? 0 : schemeEnd + 3;
  std::u16string cleaned(view.substr(0, keep));
  for (size_t i = keep; i < view.size(); ++i) {
    const char16_t c = view[i];
    const bool slashFollows = i + 1 < view.size() && view[i + 1] == u'/';
    if (c == u'/' && slashFollows) continue;
    // A "." is a segment of its own only between slashes or the ends of the link, so ".." and ".x"
    // pass through. "./a//b/./c.htm" becomes "a/b/c.htm".
    if (c == u'.' && (i == 0 || view[i - 1] == u'/') && (i + 1 == view.size() || slashFollows)) {
      if (slashFollows) ++i;
      continue;
    }
    cleaned += c;
  }
  return CString(std::move(cleaned));
}

bool IsParent(const CString& url, int start, int length) {
  return length == 2 && url[start] == u'.' && url[start + 1] == u'.';
}

}  // namespace

// The colon is looked for before the slash, so "/a:b" is absolute.
int ClassifyURL(const CString& link) {
  if (link.IsEmpty()) return kLinkEmpty;
  if (link.Find(u':', 1) > 0) return kLinkAbsolute;
  if (link[0] == u'/') return kLinkRootRelative;
  return kLinkDocumentRelative;
}

int MakeAbsoluteURL(const char16_t* base, const char16_t* root, const char16_t* link, CString& out) {
  const CString given(link ? link : u"");
  if (given.IsEmpty()) {
    out = WithoutTrailingSlash(base);
    return kLinkKept;
  }
  if (given[0] == u'#') {
    out = given;
    return kFragmentLink;
  }
  if (given.Find(u':', 1) > 0) {
    out = WithoutTrailingSlash(given);
    return IsFileURL(given) ? kResolved : kAbsoluteOtherScheme;
  }
  const CString cleaned = CleanLink(given);
  int position = 0;
  int start = 0;
  int length = 0;
  NextComponent(cleaned, position, start, length);
  // A leading "/" shows as an empty first component. A link such as "./." is cleaned to nothing
  // and has one too, but it belongs to the base.
  const bool rootRelative = length == 0 && !cleaned.IsEmpty();
  if (IsMissing(rootRelative ? root : base)) {
    out = given;
    return kLinkKept;
  }
  CString url = WithoutTrailingSlash(rootRelative ? root : base);
  // The first component was already read for the test above, so it is applied here before the loop
  // takes the rest.
  if (!rootRelative && length > 0) {
    if (IsParent(cleaned, start, length)) {
      RemoveLastComponent(url);
    } else {
      AppendComponent(url, cleaned.GetString() + start, length);
    }
  }
  while (NextComponent(cleaned, position, start, length)) {
    // Only ".." climbs: a two-character name such as ".x" is a file.
    if (!rootRelative && IsParent(cleaned, start, length)) {
      RemoveLastComponent(url);
    } else {
      AppendComponent(url, cleaned.GetString() + start, length);
    }
  }
  StripTrailingSlash(url);
  out = url;
  return kResolved;
}

int MakeRelativeURL(const char16_t* base, const char16_t* root, const CString& document, const CString& siteRoot,
                    const CString& link, CString& out) {
  const int kind = ClassifyURL(link);
  out = link;
  if (kind == kLinkEmpty || kind == kLinkAbsolute) return kind;
  CString absolute;
  // Fragments, and links with no base or root, leave here with out still equal to the link.
  if (MakeAbsoluteURL(base, root, link, absolute) != kResolved) return kind;
  CString relative;
  if (kind == kLinkRootRelative) {
    if (NeighbourMakeRelativeLinkPath(document, siteRoot, absolute, relative, 0, 0) != 0) out = relative;
  } else if (NeighbourMakeRelativeLinkPath(document, siteRoot, absolute, relative, 1, 0) != 0) {
    // In mode 1 only the routine's answer counts; the path itself is worked out from the
    // document's URL.
    out = MakeRelativeURI(absolute, document);
  }
  // Resolving cut the trailing "/", so "../img/" comes back as "../img" and gets it again here.
  // The link is not empty at this point, so its last character exists.
  const bool hadSlash = link[link.GetLength() - 1] == u'/';
  if (hadSlash && (out.IsEmpty() || out[out.GetLength() - 1] != u'/')) out += u'/';
  return kind;
}
