/*
 * Brings the style sheets a page's design note names from the live site to the local one.
 * CopyNoteStyleSheets works out the draft's folder and the site's root, has ResolveStyleSheetList
 * turn each list into absolute addresses, and copies those one by one. The note is read through
 * the page's local path, so it has to be there before this runs.
 */
#include <string>
#include <vector>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"

using QVVerIR::URI;
using namespace location_call;

namespace {

constexpr int kDraftState = 5;

// Text made up of blanks alone gives an empty string, which the list reader skips.
CString Trimmed(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u" \t\r\n");
  if (first == std::u16string::npos) return CString();
  const size_t last = text.find_last_not_of(u" \t\r\n");
  return CString(text.substr(first, last - first + 1).c_str());
}

// The list's sheets resolved against the page's folder; only those inside
// the site's root count, so a note cannot send the copy outside the site.
std::vector<CString> ResolveStyleSheetList(const CString& list, const URI& baseFolder, const URI& siteRoot) {
  std::vector<CString> sheets;
  const std::u16string text(list.View());
  size_t start = 0;
  // The last piece has no comma after it, so the end of the text stands in for one; start then
  // becomes size + 1 and ends the loop. "a.css ,, " yields "a.css" and two empty pieces.
  while (start <= text.size()) {
    size_t comma = text.find(u',', start);
    if (comma == std::u16string::npos) comma = text.size();
    const CString part = Trimmed(text.substr(start, comma - start));
    start = comma + 1;
    if (part.IsEmpty()) continue;
    URI sheet(Utf8(part));
    if (!sheet.MakeAbsoluteURI(baseFolder)) continue;
    if (sheet.GetRelation(siteRoot) != 1) continue;
    sheets.push_back(Text(sheet.ToString()));
  }
  return sheets;
}

}  // namespace

void CZSiteManager::CopyNoteStyleSheets(const CString& target, int sourceLocation, int targetLocation) {
  CSiteInfo* site = GetSiteForURL(target);
  if (!site || sourceLocation != kLocationLive || targetLocation != kLocationLocal) return;
  QVNotesCache scope(NotesCacheKeepCurrent);
  CString draft;
  GetDraftFileURL(target, kDraftState, draft);
  CString query, fragment;
  // A query may hold a slash of its own, so it is cut off before the last slash is taken as the
  // end of the folder.
  draft = StripQueryAndFragment(draft, query, fragment);
  const URI baseFolder(Utf8(draft.Left(draft.ReverseFind(u'/') + 1)));
  std::string rootPath = NativePath(site->m_LocalDirectory);
  if (!rootPath.empty() && rootPath.back() != '/') rootPath += '/';
  const URI siteRoot = URI::LocalPathToURI(rootPath);
  for (const char16_t* key : {u"QV_css_include", u"QV_css_exclude"}) {
    CString list;
    if (!GetFileDesignNote(target, CString(key), list) || list.IsEmpty()) continue;
    for (const CString& sheet : ResolveStyleSheetList(list, baseFolder, siteRoot)) {
      CString address;
      NormalizeSiteURL(sheet, address);
      try {
        CopyItem(address, address, sourceLocation, targetLocation, false, false, false);
      } catch (const CZSiteManagerException& failure) {
        // A sheet missing on the server is passed over and the rest still come; any other failure
        // ends the copying and reaches the caller.
        if (failure.code != kSMNotFound) throw;
      }
    }
  }
}
