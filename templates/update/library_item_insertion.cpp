/*
 * Puts the text of a library item file into a page at a range. Both entry points end in the
 * overload that takes a site root: it reads the item, checks that the page has the same root, and
 * only then inserts. The item goes in with a src link when linking is asked for and Ctrl is up,
 * and as bare markup otherwise.
 */
#include "templates/update/library_item_insertion.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/library_item_paste.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/positions/run_pos.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr UINT kItemOfAnotherSiteText = 10443;
constexpr UINT kPageNeverSavedText = 10446;

// The item's link from the site root, as its library item run names it.
CString SiteRootLink(const CString& siteRootPath, const CString& itemPath) {
  // When no link relative to the site root can be made, the item's file URL takes its place.
  CString link;
  if (!NeighbourMakeRelativeLinkPath(CString(), siteRootPath, itemPath, link, 0, 0)) {
    PathToFileURL(itemPath.GetString(), link);
  }
  return link;
}

bool InsertLinked(CorvelDoc& doc, const RunRange& range, const CString& siteRootPath, const CString& itemPath,
                  const CString& itemText) {
  AttrList attributes;
  attributes.Init();
  attributes.SetString(ATTR_SRC, SiteRootLink(siteRootPath, itemPath));
  const HRESULT result = InsertLibraryItem(doc, range, itemText, attributes);
  // Init and Free bracket the list, so nothing may return between them; the result is held until
  // the list is freed.
  attributes.Free();
  return SUCCEEDED(result);
}

}  // namespace

bool InsertLibraryItemAtDocument(CorvelDoc& doc, const RunRange& range, const CString& itemPath, bool linked) {
  CString siteRootPath;
  if (!doc.GetSiteRootURL().IsEmpty()) URLToPath(doc.GetSiteRootURL().GetString(), siteRootPath);
  if (siteRootPath.IsEmpty()) return false;
  return InsertLibraryItem(siteRootPath, &doc, range, itemPath, linked);
}

bool InsertLibraryItem(const CString& siteRootPath, CorvelDoc* doc, const RunRange& range, const CString& itemPath,
                       bool linked) {
  CString text;
  int codePage = 65001;
  if (!ReadTextFileWithCodePage(itemPath.GetString(), text, codePage) || text.IsEmpty()) return false;
  if (!doc) return true;
  CString pageRoot;
  if (!doc->GetSiteRootURL().IsEmpty()) URLToPath(doc->GetSiteRootURL().GetString(), pageRoot);
  // Through InsertLibraryItemAtDocument both paths come from the same site root URL and agree; the
  // test matters for callers that bring their own root.
  if (pageRoot != siteRootPath) {
    const bool neverSaved = siteRootPath.IsEmpty() && doc->GetBaseURL().IsEmpty();
    AfxMessageBox(neverSaved ? kPageNeverSavedText : kItemOfAnotherSiteText, MB_OK);
    return false;
  }
  // The high bit of GetKeyState means the key is down; the low bit is only its toggle state, hence
  // the mask.
  const bool ctrlHeld = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (!ctrlHeld && linked) return InsertLinked(*doc, range, siteRootPath, itemPath, text);
  return SUCCEEDED(InsertSource(*doc, range, text, CString()));
}
