/*
 * Keeps a short list of pages in a text file of recenturl elements. Formatting and parsing hold no
 * state and mirror each other: values are escaped on the way out and unescaped on the way in.
 * Adding and removing both load the file, change the list in memory and write it back whole, so a
 * list held from before the call is replaced, not merged. File exceptions end inside loading and
 * saving and do not reach the caller.
 */
#include "workflow/workspace/pages/recent_pages.h"

#include <algorithm>

#include "foundation/config/config_file.h"
#include "foundation/strings/string_tables.h"
#include "platform/text/multibyte.h"

namespace {

CString EscapeRecentPageValue(const CString& text) {
  CString out = text;
  // The ampersand has to go first; later it would also hit those the other replacements put in and
  // turn "<" into "&amp;lt;".
  out.Replace(u"&", u"&amp;");
  out.Replace(u"<", u"&lt;");
  out.Replace(u">", u"&gt;");
  out.Replace(u"\"", u"&quot;");
  return out;
}

// "#38" or "#x26"; 0 when it is no number or no single UTF-16 unit.
char16_t RecentPageCharacterReference(const CString& name) {
  const bool hex = name.GetLength() > 1 && (name[1] == u'x' || name[1] == u'X');
  unsigned value = 0;
  for (int at = hex ? 2 : 1; at < name.GetLength(); ++at) {
    const char16_t c = name[at];
    // 16 means no digit: it is out of range in both bases, so one unfit character makes the whole
    // reference 0.
    unsigned digit = 16;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    // The limit is tested before the next multiplication, so the value never exceeds 0xFFFF * 16 +
    // 15 and a long run of digits cannot overflow. The return tests it again for the last digit.
    if (digit >= (hex ? 16u : 10u) || value > 0xFFFF) return 0;
    // For "#x26" the value goes from 2 to 2 * 16 + 6 = 38, the ampersand; "#38" reaches the same
    // in base ten.
    value = value * (hex ? 16 : 10) + digit;
  }
  return value <= 0xFFFF ? static_cast<char16_t>(value) : 0;
}

CString UnescapeRecentPageValue(const CString& text) {
  CString out;
  for (int at = 0; at < text.GetLength(); ++at) {
    const int end = text[at] == u'&' ? text.Find(u';', at) : -1;
    if (end < 0) {
      out += text[at];
      continue;
    }
    const CString name = text.Mid(at + 1, end - at - 1);
    char16_t decoded = 0;
    if (name == u"amp")
      decoded = u'&';
    else if (name == u"lt")
      decoded = u'<';
    else if (name == u"gt")
      decoded = u'>';
    else if (name == u"quot")
      decoded = u'"';
    else if (name == u"apos")
      decoded = u'\'';
    else if (name.GetLength() > 1 && name[0] == u'#')
      decoded = RecentPageCharacterReference(name);
    // Only the ampersand is copied, not the text up to the semicolon, so a reference further on is
    // still found: "a & b &lt;" becomes "a & b <".
    if (decoded == 0) {
      out += text[at];
      continue;
    }
    out += decoded;
    // The scan goes on after the semicolon and does not look at the decoded character again, so
    // "&amp;lt;" gives "&lt;" and not "<".
    at = end;
  }
  return out;
}

bool IsRecentPageNameChar(char16_t c) {
  return c > u' ' && c != u'=' && c != u'/' && c != u'>' && c != u'"' && c != u'\'';
}

// The attributes of one start tag, from just after its name to its end.
void ReadRecentPageAttributes(const CString& text, int& at, CString& url, CString& title, bool& hasURL) {
  while (at < text.GetLength() && text[at] != u'>') {
    // Slashes, blanks, line ends and stray quotes are stepped over one by one, so the loop moves
    // on whatever it meets.
    if (!IsRecentPageNameChar(text[at])) {
      ++at;
      continue;
    }
    const int nameStart = at;
    while (at < text.GetLength() && IsRecentPageNameChar(text[at])) ++at;
    const CString name = text.Mid(nameStart, at - nameStart);
    while (at < text.GetLength() && text[at] == u' ') ++at;
    // An attribute without a value is dropped, and reading goes on at the character that ended it.
    if (at >= text.GetLength() || text[at] != u'=') continue;
    ++at;
    while (at < text.GetLength() && text[at] == u' ') ++at;
    if (at >= text.GetLength() || (text[at] != u'"' && text[at] != u'\'')) continue;
    const char16_t quote = text[at];
    const int close = text.Find(quote, at + 1);
    // Without a closing quote the rest of the text counts as the value, so no later element is
    // found; attributes read before it still hold.
    if (close < 0) {
      at = text.GetLength();
      return;
    }
    const CString value = UnescapeRecentPageValue(text.Mid(at + 1, close - at - 1));
    // The value is skipped as a whole, so a ">" inside the quotes does not end the tag.
    at = close + 1;
    if (name.CompareNoCase(u"url") == 0) {
      url = value;
      hasURL = true;
    } else if (name.CompareNoCase(u"title") == 0) {
      title = value;
    }
  }
}

}  // namespace

CString FormatRecentPages(const std::vector<Workspace::LinkInfo>& pages) {
  CString text;
  for (const Workspace::LinkInfo& page : pages)
    text += u"<recenturl url=\"" + EscapeRecentPageValue(page.address) + u"\" title=\"" +
            EscapeRecentPageValue(page.title) + u"\"/>\n";
  return text;
}

std::vector<Workspace::LinkInfo> ParseRecentPages(const CString& text, const CString& untitled) {
  static constexpr char16_t kTag[] = u"recenturl";
  // Must stay the length of kTag: the comparison and the step past the name both use it.
  constexpr int kTagLength = 9;
  std::vector<Workspace::LinkInfo> pages;
  for (int at = text.Find(u'<'); at >= 0; at = text.Find(u'<', at)) {
    // Moving past the "<" at once keeps a tag that does not fit from being found again.
    ++at;
    // The name must end here, so "recenturls" does not fit; an end tag fails too, because its
    // slash comes first.
    const bool named = text.Mid(at, kTagLength).CompareNoCase(kTag) == 0 &&
                       (at + kTagLength >= text.GetLength() || !IsRecentPageNameChar(text[at + kTagLength]));
    if (!named) continue;
    at += kTagLength;
    CString url;
    CString title;
    bool hasURL = false;
    ReadRecentPageAttributes(text, at, url, title, hasURL);
    if (!hasURL) continue;
    pages.push_back({title.IsEmpty() ? untitled : title, url});
  }
  return pages;
}

RecentPages::RecentPages(const CString& path, const SameAddress& sameAddress)
    : path_(path), sameAddress_(sameAddress) {}

// The list is cleared first, so a file that cannot be opened or read leaves it empty, not stale.
// The returned reference is to the member itself and changes with the next load, addition or
// removal.
const std::vector<Workspace::LinkInfo>& RecentPages::Load() {
  pages_.clear();
  CString text;
  try {
    ConfigFile file;
    if (!file.Open(path_, CFile::modeRead)) return pages_;
    file.SetCodePage(CP_UTF8);
    file.ReadText(text, FALSE);
    file.Close();
  } catch (CException* e) {
    e->Delete();
    return pages_;
  }
  CString untitled;
  GetLocalizedString(untitled, u"workspace/unknown title");
  pages_ = ParseRecentPages(text, untitled);
  return pages_;
}

void RecentPages::Save() const {
  const CString text = FormatRecentPages(pages_);
  try {
    ConfigFile file;
    // modeCreate empties the old file, so the list in memory must already be complete.
    if (!file.Open(path_, CFile::modeCreate | CFile::modeWrite)) return;
    file.SetCodePage(CP_UTF8);
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    file.Close();
  } catch (CException* e) {
    e->Delete();
  }
}

bool RecentPages::EraseFirst(const CString& address) {
  const auto same = std::find_if(pages_.begin(), pages_.end(),
                                 [&](const Workspace::LinkInfo& page) { return sameAddress_(page.address, address); });
  if (same == pages_.end()) return false;
  pages_.erase(same);
  return true;
}

// The old entry goes before the new one is put in, so a listed page moves to the front without
// lengthening the list. An unlisted page added to ten makes eleven, and the cut drops the last,
// the oldest.
void RecentPages::Add(const CString& title, const CString& address) {
  Load();
  EraseFirst(address);
  pages_.insert(pages_.begin(), {title, address});
  if (pages_.size() > kMaxPages) pages_.resize(kMaxPages);
  Save();
}

void RecentPages::Remove(const CString& address) {
  Load();
  if (EraseFirst(address)) Save();
}
