/*
 * Fills the anchor box from a page that is either a file, a markup string or an already parsed
 * tree. The file and markup paths both parse first and then end in the same walk over the A
 * elements, so the rows look alike whatever the source. The box is touched only once a tree is
 * there, so a failed load leaves the earlier rows standing.
 */
#include "dialogs/links/link_anchor_list.h"

#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/edit/styles/collect_scanners.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/dlg/afx_controls.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_url.h"

namespace {

class AnchorScanner : public CollectTagScanner {
 public:
  bool AcceptElement(Run* run) override { return run->tag == TAG_A; }
};

// The local file whose A elements the page at the address has.
CString AnchorSourcePath(const CString& address) {
  CString local = address;
  int state = 0;
  try {
    state = GetFileState(address, false);
  } catch (const CZSiteManagerException&) {
    // A page of a site out of reach now lists no anchors; the dialog goes on.
    return CString();
  }
  if (state == kStateNew || state == kStateDraft) {
    CString draft;
    if (GetDraftFileURL(address, state, draft) != 0 || draft.IsEmpty()) return CString();
    local = draft;
  }
  if (local.Left(7).CompareNoCase(u"file://") != 0) return CString();
  return CString(pl::FileURLToPath(local.View()));
}

}  // namespace

void ClearLinkAnchors(CComboBox& box) {
  // Resetting a combo box also clears its edit field, so the typed text is saved first and put
  // back.
  CString typed;
  box.GetWindowText(typed);
  box.ResetContent();
  box.SetWindowText(typed);
}

bool FillLinkAnchorsFromRuns(CComboBox& box, Run* root) {
  ClearLinkAnchors(box);
  bool listed = false;
  if (root) {
    AnchorScanner scanner;
    scanner.Scan(RunRange(RunPos{root, kOffsetInsideStart}, RunPos{root, kOffsetInsideEnd}, 1));
    while (Run* anchor = scanner.Results().Pop()) {
      const CString name = anchor->GetAttribute(ATTR_NAME, u"", false);
      // An A element that is only a link has no name to jump to.
      if (name.IsEmpty()) continue;
      CString decoded;
      UnescapeURL(name, decoded, nullptr, -1);
      // The item value goes to the index AddString returns, which holds even if the box sorts its
      // rows.
      box.SetItemData(box.AddString(decoded), kLinkAnchorRow);
      listed = true;
    }
  }
  // The row value marks this line as no anchor, so a choice of it can be told from a real name.
  if (!listed)
    box.SetItemData(box.AddString(LookupLocalizedString(u"link dialog/no anchors")), kLinkAnchorPlaceholderRow);
  return listed;
}

bool LoadLinkAnchorsOfPage(CComboBox& box, const CString& address) {
  const CString path = AnchorSourcePath(address);
  if (path.IsEmpty()) return false;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  DocumentForPath document(path, false);
  if (!document.GetDocument()) return false;
  // The result is dropped on purpose of the contract: a page that was read but has no anchors
  // still counts as loaded.
  FillLinkAnchorsFromRuns(box, document.GetDocument()->GetRootRun());
  return true;
}

bool FillLinkAnchorsFromMarkup(CComboBox& box, const CString& markup) {
  TempCorvelDoc page(nullptr, 1);
  // False can mean two things here: a failed parse, which leaves the box alone, or a page without
  // anchors, which shows the placeholder.
  if (page.ParseHTMLText(markup.GetString(), markup.GetLength(), 1) != 0) return false;
  return FillLinkAnchorsFromRuns(box, page.GetRootRun());
}
