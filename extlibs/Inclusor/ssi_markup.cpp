/*
 * Finds the comments of a page, recognises the includes among them and turns their paths into
 * URLs, local paths and locked regions. The caller starts with FindCommentSpans, passes the quoted
 * path of an include to ResolveIncludeURL, and takes the result through LocalPathOfURL to
 * LockedRegion. A span's end is the index of its closing ">", so its length is end + 1 - start.
 * Folder URLs are expected to end in a slash, since paths are appended to them directly. Nothing
 * here reads a file; an empty URL is the sign of a refused path.
 */
#include "extlibs/Inclusor/ssi_markup.h"

namespace inclusor {
namespace {

constexpr std::u16string_view kOpen = u"<!--";
constexpr std::u16string_view kClose = u"-->";

// Folds A to Z alone; other letters have to match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

// The search goes on behind each match, so matches do not overlap and the positions come out in
// rising order, as FindCommentSpans needs.
std::vector<std::size_t> Occurrences(std::u16string_view text, std::u16string_view what) {
  std::vector<std::size_t> found;
  found.reserve(20);
  for (std::size_t at = text.find(what); at != std::u16string_view::npos; at = text.find(what, at + what.size())) {
    found.push_back(at);
  }
  return found;
}

void SkipSpace(std::u16string_view text, std::size_t& at, std::size_t end) {
  while (at < end && IsSpace(text[at])) ++at;
}

// The directive of the span, when it is '#include file="..."' or
// '#include virtual="..."' with the path quoted before the span's end.
void RecogniseInclude(std::u16string_view text, CommentSpan& span) {
  std::size_t at = span.start + kOpen.size();
  SkipSpace(text, at, span.end);
  // The subtraction cannot wrap: the shortest span, "<!-->", ends exactly where this position
  // starts. More than 8 characters must remain, so that the one after "#include" can be read.
  if (span.end - at <= 8 || !StartsWithNoCase(text.substr(at), u"#include") || text[at + 8] != u' ') return;
  at += 9;
  SkipSpace(text, at, span.end);
  IncludeKind kind = IncludeKind::kNone;
  if (span.end - at > 3 && StartsWithNoCase(text.substr(at), u"file")) {
    kind = IncludeKind::kFile;
    at += 4;
  } else if (span.end - at > 6 && StartsWithNoCase(text.substr(at), u"virtual")) {
    kind = IncludeKind::kVirtual;
    at += 7;
  } else {
    return;
  }
  SkipSpace(text, at, span.end);
  if (at >= span.end || text[at] != u'=') return;
  ++at;
  SkipSpace(text, at, span.end);
  if (at >= span.end || text[at] != u'"') return;
  const std::size_t close = text.find(u'"', at + 1);
  // A quote found beyond the span belongs to later text, so the path counts as unclosed.
  if (close == std::u16string_view::npos || close >= span.end) return;
  // Written once everything has matched; a directive that breaks off earlier leaves the span as an
  // ordinary comment.
  span.pathStart = at + 1;
  span.pathLength = close - span.pathStart;
  span.kind = kind;
}

// The base cut after its n-th slash from the end, a slash at its very end
// not counted; "" when it has fewer levels.
std::u16string_view ClimbLevels(std::u16string_view base, std::size_t levels) {
  std::size_t cut = base.size();
  if (cut > 0 && base[cut - 1] == u'/') --cut;
  for (std::size_t i = 0; i < levels; ++i) {
    // At 0 there is nothing left to search, and cut - 1 would wrap round to a search of the whole
    // base.
    const std::size_t slash = cut == 0 ? std::u16string_view::npos : base.rfind(u'/', cut - 1);
    if (slash == std::u16string_view::npos) return {};
    cut = slash;
  }
  return levels == 0 ? base : base.substr(0, cut + 1);
}

// Compares whole segments, so "a..b" is no match. Both slashes separate, because LocalPathOfURL
// turns one into the other.
bool HasParentSegment(std::u16string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos) end = path.size();
    if (path.substr(start, end - start) == u"..") return true;
    start = end + 1;
  }
  return false;
}

// Inside the folder tree of a base: below it, with no way back up.
bool IsWithin(std::u16string_view url, std::u16string_view base) {
  // An empty base would be a prefix of everything, so it is refused first. The prefix alone is not
  // enough: "site/inc/../../outside.htm" begins with "site/", and the rest has to be searched for
  // "..".
  return !base.empty() && StartsWithNoCase(url, base) && !HasParentSegment(url.substr(base.size()));
}

// Both texts end up inside quoted attributes, where a quote would end the value and angle brackets
// could be taken for tags.
void AppendEscaped(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) {
    switch (c) {
      case u'"': out += u"%22"; break;
      case u'<': out += u"%3C"; break;
      case u'>': out += u"%3E"; break;
      default: out += c;
    }
  }
}

}  // namespace

// Pairs openings and closes in one pass over two rising lists, each close serving at most one
// opening. The spans come out in order and without overlap, so a caller can copy the text between
// them.
std::vector<CommentSpan> FindCommentSpans(std::u16string_view text) {
  const std::vector<std::size_t> opens = Occurrences(text, kOpen);
  const std::vector<std::size_t> closes = Occurrences(text, kClose);
  std::vector<CommentSpan> spans;
  std::size_t nextClose = 0;
  for (std::size_t i = 0; i < opens.size(); ++i) {
    // Closes whose ">" comes before this opening serve no later one either.
    while (nextClose < closes.size() && closes[nextClose] + 2 <= opens[i]) ++nextClose;
    // An opening with no close left gives no span and stays plain text.
    if (nextClose == closes.size()) break;
    // Another opening comes before the close, as in "<!-- <!--#include ... -->". The outer one is
    // passed over and the close is kept for the inner.
    if (i + 1 < opens.size() && closes[nextClose] >= opens[i + 1]) continue;
    CommentSpan span;
    span.start = opens[i];
    span.end = closes[nextClose] + 2;
    ++nextClose;
    RecogniseInclude(text, span);
    spans.push_back(span);
  }
  return spans;
}

// The first character chooses the base, not the directive's kind: "/inc/a.htm" starts from the
// site root, "inc/a.htm" from the page's folder. A full file URL skips the joining but still has
// to pass the check at the end.
std::u16string ResolveIncludeURL(std::u16string_view path, std::u16string_view documentFolder,
                                 std::u16string_view siteRoot) {
  if (path.empty()) return {};
  std::u16string url;
  if (StartsWithNoCase(path, u"file:///")) {
    url = path;
  } else {
    std::u16string_view base = documentFolder;
    if (path.front() == u'/') {
      base = siteRoot;
      // The root brings its own slash, so this one would be doubled.
      path.remove_prefix(1);
    }
    std::size_t levels = 0;
    // Counts the leading "../" steps only: "../inc/a.htm" from ".../site/sub/" gives
    // ".../site/inc/a.htm". Steps further on stay in the path and make IsWithin refuse it.
    while (path.substr(0, 3) == u"../") {
      path.remove_prefix(3);
      ++levels;
    }
    base = ClimbLevels(base, levels);
    if (path.empty() || base.empty()) return {};
    url = std::u16string(base) + std::u16string(path);
  }
  // Only the site's files and those below the page are shown.
  if (!IsWithin(url, siteRoot) && !IsWithin(url, documentFolder)) return {};
  return url;
}

std::u16string LocalPathOfURL(std::u16string_view url) {
  if (StartsWithNoCase(url, u"file:///")) {
    url.remove_prefix(8);
  } else if (StartsWithNoCase(url, u"file://localhost/")) {
    url.remove_prefix(17);
  } else if (StartsWithNoCase(url, u"file:") && (url.size() == 5 || url[5] != u'/')) {
    url.remove_prefix(5);
  }
  std::u16string path(url);
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
    if (c == u'|') c = u':';
  }
  return path;
}

// The content goes in as it is, since it is markup to be shown; the path and the original comment
// are attribute values and are escaped.
std::u16string LockedRegion(std::u16string_view localPath, std::u16string_view content, std::u16string_view comment) {
  std::u16string region = u"<QV:BeginLock translatorClass=\"QV_SSI\" type=\"ssi_include\" depFiles=\"";
  AppendEscaped(region, localPath);
  region += u"\" orig=\"";
  AppendEscaped(region, comment);
  region += u"\" >";
  region += content;
  region += u"<QV:EndLock>";
  return region;
}

}  // namespace inclusor
