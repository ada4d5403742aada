/*
 * Decides which dependent files a rule covers and where they are placed. Extension text is split,
 * checked and stored as a list that Matches searches, while the folder is kept in escaped form and
 * unescaped for display. Placement values convert to and from the keywords by their position in
 * one table. IsFolderWithin resolves both paths against the same made-up base, so they can be
 * compared as full addresses.
 */
#include "server/admin/records/dep_file_rule.h"

#include <algorithm>

#include "SiteFTP/transfer/file_naming.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

// The position is the placement value, so reordering the table would change the meaning of every
// keyword.
constexpr const char16_t* kPlacementKeywords[] = {u"PlaceInFolderByWebPage", u"PlaceInSpecificFolder", u"PlaceByDraft"};
// Only used to compare two site paths with each other.
constexpr char kComparisonBase[] = "http://rules.invalid/";

bool IsBadExtension(const CString& piece) {
  return HasCharAbove255(piece) || ContainsBadFileNameChar(piece) || HasHighLatin1Chars(piece);
}

// Files one piece under good, bad or duplicate. A bad piece clears result, while a duplicate is
// just reported: ".gif .gif" stores one entry, lists the other as duplicate and still succeeds.
void AddPiece(CString piece, std::vector<CString>& list, CString& badText, CString& duplicateText, bool& result) {
  piece.Trim();
  if (piece.IsEmpty()) return;
  // The dot is added before the tests, so "gif" and ".gif" count as the same extension.
  if (piece[0] != u'.') piece = u"." + piece;
  if (IsBadExtension(piece)) {
    badText += piece + u" ";
    result = false;
  } else if (std::find(list.begin(), list.end(), piece) != list.end()) {
    duplicateText += piece + u" ";
  } else {
    list.push_back(piece);
  }
}

// Expects unescaped text, because it escapes the path itself before making it absolute.
QVVerIR::URI ResolvedPath(const CString& path) {
  QVVerIR::URI uri(QVVerIR::URI::Escape(pl::ToUtf8(path.View())));
  uri.MakeAbsoluteURI(QVVerIR::URI(kComparisonBase));
  return uri;
}

}  // namespace

bool HasCharAbove255(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] > 255) return true;
  return false;
}

DepFileRule::DepFileRule(const CString& extensionsText, const CString& folderText, int placementValue,
                         bool rootRelative, int categoryValue)
    : placement(placementValue),
      writeRootRelativeURLs(rootRelative),
      isDefault(categoryValue != kDepFileCustom),
      category(categoryValue) {
  // Empty text leaves the list empty, which lets a default rule match every extension.
  SetExtensionsFromText(extensionsText);
  SetFolder(folderText, true);
}

// Every piece, the last one too, passes the same tests.
bool DepFileRule::ParseExtensions(const CString& textIn, std::vector<CString>& list, CString& badText,
                                  CString& duplicateText) {
  CString text = textIn;
  text.Trim();
  // Returns before the outputs are cleared, so blank text fails and leaves the caller's list as it
  // was.
  if (text.IsEmpty()) return false;
  list.clear();
  badText.Empty();
  duplicateText.Empty();
  bool result = true;
  // Either a comma or a space ends a piece. ".gif, jpg" gives ".gif", then an empty piece between
  // comma and space that AddPiece drops; "jpg" is left for the call after the loop and becomes
  // ".jpg".
  for (int at = text.FindOneOf(u", "); at >= 0; at = text.FindOneOf(u", ")) {
    AddPiece(text.Left(at), list, badText, duplicateText, result);
    text = text.Mid(at + 1);
  }
  AddPiece(text, list, badText, duplicateText, result);
  return result;
}

CString DepFileRule::JoinExtensions(const std::vector<CString>& list) {
  CString joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) joined += u", ";
    joined += list[i];
  }
  return joined;
}

int DepFileRule::PlacementFromKeyword(const CString& text) {
  for (int i = 0; i < 3; ++i)
    if (text.CompareNoCase(kPlacementKeywords[i]) == 0) return i;
  // An unknown keyword falls back to placement by web page instead of failing.
  return kPlaceInFolderByWebPage;
}

CString DepFileRule::KeywordForPlacement(int value) {
  // Values outside the table take entry 0, the same fallback as when reading a keyword.
  return CString(kPlacementKeywords[value >= 0 && value < 3 ? value : 0]);
}

bool DepFileRule::SetExtensionsFromText(const CString& text) {
  CString bad, duplicate;
  return ParseExtensions(text, extensions, bad, duplicate);
}

bool DepFileRule::Matches(const CString& extension) const {
  // A default rule without a list is a catch-all; a custom rule without one matches nothing.
  if (isDefault && extensions.empty()) return true;
  CString lower = extension;
  lower.MakeLower();
  return std::find(extensions.begin(), extensions.end(), lower) != extensions.end();
}

CString DepFileRule::GetExtensionsText() const {
  // Custom rules show their own list. Default rules show a localized description instead, and any
  // category without a case of its own gets the office documents text.
  if (!isDefault) return JoinExtensions(extensions);
  CString text;
  switch (category) {
    case kDepFileImages: return GetLocalizedString(text, u"DepFileRuleClass/images default str");
    case kDepFileAllOther: return GetLocalizedString(text, u"DepFileRuleClass/all other types default str");
    default: return GetLocalizedString(text, u"DepFileRuleClass/office docs default str");
  }
}

CString DepFileRule::GetFolder() const {
  return CString(pl::FromUtf8(QVVerIR::URI::Unescape(pl::ToUtf8(folder.View()))));
}

void DepFileRule::SetFolder(const CString& text, bool escape) {
  // With escape false the text must already be escaped, since GetFolder unescapes whatever is
  // stored.
  folder = escape ? CString(pl::FromUtf8(QVVerIR::URI::Escape(pl::ToUtf8(text.View())))) : text;
}

bool DepFileRule::IsFolderWithin(const CString& sitePath) const {
  // Files placed beside their web page have no fixed folder to compare with.
  if (placement == kPlaceInFolderByWebPage) return false;
  const QVVerIR::URI path = ResolvedPath(sitePath);
  // Uses the unescaped folder, because ResolvedPath escapes again: a stored "a%20b" would
  // otherwise turn into "a%2520b" and no longer compare equal to the same site path.
  const QVVerIR::URI own = ResolvedPath(GetFolder());
  const int relation = own.GetRelation(path, true);
  return relation == 1 || relation == 2;
}
