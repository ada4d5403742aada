/*
 * Works out link text, mail addresses, fragments, targets and the absolute or relative form of a
 * link from strings alone. The functions keep no state: what they need to know of the edited page
 * is passed in. Where an address must be parsed it goes through URI as UTF-8 and is converted back
 * afterwards; the simpler rules search the text directly. An empty string often carries meaning,
 * such as no fragment, no target or no relative form, so callers have to test for it.
 */
#include "dialogs/links/link_address_rules.h"

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

using QVVerIR::URI;

namespace {

constexpr char16_t kMailPrefix[] = u"mailto:";
constexpr int kMailPrefixLength = 7;

// The comparison is exact, so only these lower-case endings count.
bool IsHostEnding(const CString& extension) {
  return extension == u"com" || extension == u"net" || extension == u"org" || extension == u"gov";
}

std::string LinkRuleUtf8(const CString& text) { return pl::ToUtf8(text.View()); }
CString LinkRuleText(const std::string& text) { return CString(pl::FromUtf8(text)); }

bool IsBareFragmentOrQuery(const URI& uri) {
  return uri.IsRelative() && uri.GetPath().empty() && uri.GetHost().empty() &&
         (!uri.GetFragment().empty() || !uri.GetQuery().empty());
}

}  // namespace

// "C:\docs\report.v2.txt" gives "report.v2", as only the last extension goes; "C:\docs\" gives
// "docs". Without a backslash ReverseFind returns -1 and the whole string is the name.
CString LinkTextForLocalPath(const CString& path) {
  CString name = path;
  if (name.GetLength() > 0 && name.GetAt(name.GetLength() - 1) == u'\\') name = name.Left(name.GetLength() - 1);
  name = name.Mid(name.ReverseFind(u'\\') + 1);
  const int dot = name.ReverseFind(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}

CString LinkTextForWebAddress(const CString& address) {
  CString name = address;
  if (name.GetLength() > 0 && name.GetAt(name.GetLength() - 1) == u'/') name = name.Left(name.GetLength() - 1);
  name = name.Mid(name.ReverseFind(u'/') + 1);
  const int dot = name.ReverseFind(u'.');
  if (dot < 0 || IsHostEnding(name.Mid(dot + 1))) return name;
  return name.Left(dot);
}

// An empty box stays empty, so no link made of the bare prefix arises, and a prefix already typed
// is not doubled.
CString EmailLinkAddress(const CString& boxText) {
  if (boxText.IsEmpty()) return boxText;
  if (boxText.Left(kMailPrefixLength).CompareNoCase(kMailPrefix) == 0) return boxText;
  return CString(kMailPrefix) + boxText;
}

// On false boxText is left untouched.
bool EmailBoxText(const CString& address, CString& boxText) {
  if (address.Left(kMailPrefixLength).CompareNoCase(kMailPrefix) != 0) return false;
  boxText = address.Mid(kMailPrefixLength);
  return true;
}

CString WithoutFragmentAndQuery(const CString& address) {
  const int cut = address.FindOneOf(u"?#");
  return cut >= 0 ? address.Left(cut) : address;
}

CString FragmentOf(const CString& address) {
  const int hash = address.Find(u'#');
  return hash >= 0 ? address.Mid(hash + 1) : CString();
}

// A question mark after the "#" belongs to the fragment, so "a.htm#x?y" has no query.
bool HasQuery(const CString& address) {
  const int hash = address.Find(u'#');
  const int query = address.Find(u'?');
  return query >= 0 && (hash < 0 || query < hash);
}

// Replaces any fragment already there, and an empty anchor removes it: "a.htm#old" with "#new"
// gives "a.htm#new".
CString WithFragment(const CString& address, CString anchor) {
  if (anchor.GetLength() > 0 && anchor.GetAt(0) == u'#') anchor = anchor.Mid(1);
  const int hash = address.Find(u'#');
  const CString base = hash >= 0 ? address.Left(hash) : address;
  return anchor.IsEmpty() ? base : base + u"#" + anchor;
}

CString AbsolutizeLinkAddress(const CString& address, const LinkAddressBases& bases) {
  const URI given(LinkRuleUtf8(address));
  CString result;
  bool final = false;
  if (IsBareFragmentOrQuery(given)) {
    URI document(LinkRuleUtf8(bases.documentAddress));
    // Both parts are overwritten, so the document's own query or fragment does not linger when the
    // given one is empty.
    document.SetFragment(given.GetFragment());
    document.SetQuery(given.GetQuery());
    result = LinkRuleText(document.ToString());
  } else if (given.GetPath().empty() || (!given.IsRelative() && given.GetHost().empty() && !given.IsOfType("file"))) {
    // A mail address or a bare host keeps its own form.
    result = address;
  } else if (given.IsRelative()) {
    // Relative paths are joined to pageAddress, not documentAddress, and the result skips the
    // normalizing step below.
    URI joined = given;
    joined.MakeAbsoluteURI(URI(LinkRuleUtf8(bases.pageAddress)));
    result = LinkRuleText(joined.ToString());
    final = true;
  } else {
    result = LinkRuleText(given.ToString());
  }
  if (!final && bases.normalizeSiteAddress && result.Left(7).CompareNoCase(u"file://") == 0)
    result = bases.normalizeSiteAddress(result);
  return result;
}

// Returns an empty string when either address is empty or relative, or when no relative form can
// be made.
CString LinkAddressWithinOwnFolder(const CString& address, const CString& documentAddress) {
  const URI target(LinkRuleUtf8(address));
  const URI page(LinkRuleUtf8(documentAddress));
  if (target.IsEmpty() || page.IsEmpty() || target.IsRelative() || page.IsRelative()) return CString();
  // A target with a query is kept out, because the short "#" form would drop the query.
  if (!target.GetFragment().empty() && target.GetQuery().empty() && target.GetRelation(page) == 2)
    return LinkRuleText("#" + target.GetFragment());
  URI relative = target;
  if (!relative.MakeRelativeURI(page, false)) return CString();
  return LinkRuleText(relative.ToString());
}

// Any other name, such as that of a frame, gives -1; the comparison is case-sensitive.
int LinkTargetValueOf(const CString& target) {
  if (target.IsEmpty()) return kLinkTargetDefault;
  if (target == u"_blank") return kLinkTargetNewWindow;
  if (target == u"_top") return kLinkTargetEntireWindow;
  return -1;
}

// For a frame the item's text is itself the target name; values not listed give no target.
CString LinkTargetFor(int value, const CString& itemText) {
  switch (value) {
    case kLinkTargetNewWindow: return u"_blank";
    case kLinkTargetEntireWindow: return u"_top";
    case kLinkTargetFrame: return itemText;
    default: return CString();
  }
}
