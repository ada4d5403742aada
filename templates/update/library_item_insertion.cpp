#include "templates/update/library_item_insertion.h"

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/positions/run_pos.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr UINT kItemOfAnotherSiteText = 10443;
constexpr UINT kPageNeverSavedText = 10446;
constexpr int kInsertMarkupOpcode = 44;

// The markup that goes in: the item's comment pair with its site-root link
// around the item's markup.
CString LinkedItemMarkup(const CString& siteRootPath, const CString& itemPath, const CString& itemText) {
  CString link;
  if (!NeighbourMakeRelativeLinkPath(CString(), siteRootPath, itemPath, link, 0, 0)) {
    PathToFileURL(itemPath.GetString(), link);
  }
  return CString(u"<!-- #BeginLibraryItem \"") + link + u"\" -->" + itemText + u"<!-- #EndLibraryItem -->";
}

bool InsertMarkup(CorvelDoc& doc, const RunRange& range, const CString& markup) {
  EditDescriptor descriptor;
  descriptor.ConstructFromText(kInsertMarkupOpcode, markup);
  if (FAILED(doc.BeginEdit(range, descriptor))) return false;
  RunRange insertion;
  HRESULT result = DeleteRangeForPaste(doc, range, insertion);
  if (SUCCEEDED(result)) result = InsertMarkupAtRange(doc, insertion, markup, 0, CString());
  if (FAILED(result)) {
    doc.RollBackEdit();
    return false;
  }
  doc.EndEdit();
  return !doc.WasRolledBack();
}

}  // namespace

void RemoveEncodingMeta(CString& itemText) {
  CString lowered = itemText;
  lowered.MakeLower();
  const std::u16string_view lower = lowered.View();
  for (size_t at = lower.find(u"<meta"); at != std::u16string_view::npos; at = lower.find(u"<meta", at + 5)) {
    const size_t close = lower.find(u'>', at);
    if (close == std::u16string_view::npos) return;
    const std::u16string_view tag = lower.substr(at, close + 1 - at);
    const size_t content = tag.find(u"content=");
    if (content == std::u16string_view::npos) continue;
    const std::u16string_view value = tag.substr(content + 8);
    if (value.empty() || value.substr(0, 2) == u"\"\"" || value.substr(0, 2) == u"''" || value[0] == u'>') continue;
    itemText = itemText.Left(static_cast<int>(at)) + itemText.Mid(static_cast<int>(close + 1));
    return;
  }
}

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
  if (pageRoot != siteRootPath) {
    const bool neverSaved = siteRootPath.IsEmpty() && doc->GetBaseURL().IsEmpty();
    AfxMessageBox(neverSaved ? kPageNeverSavedText : kItemOfAnotherSiteText, MB_OK);
    return false;
  }
  RemoveEncodingMeta(text);
  const bool ctrlHeld = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  return InsertMarkup(*doc, range, ctrlHeld || !linked ? text : LinkedItemMarkup(siteRootPath, itemPath, text));
}
