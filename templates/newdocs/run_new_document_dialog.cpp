#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/bitmaps/shared_bitmaps.h"
#include "templates/newdocs/new_doc_creation.h"
#include "templates/newdocs/new_document_dialog.h"

namespace {

// The local root of the site that holds the active page; the Site
// Templates tab opens on it.
CString ActivePageSiteRoot(CorvelView* view) {
  CorvelDoc* page = view ? view->GetCorvelDocument() : nullptr;
  const CSiteInfo* site = page ? CSites::Get().FindSiteByLocalPath(page->GetPathName()) : nullptr;
  if (!site) return CString();
  CString root = site->m_LocalDirectory;
  if (!root.IsEmpty() && root.Right(1) != u"\\") root += u"\\";
  return root;
}

bool CreateDefaultNewDocument() {
  CString id;
  CString extension;
  int kind = -1;
  GetDefaultNewDocumentType(id, extension, kind);
  const bool xhtml = (kind == 0 || kind == 2 || kind == 5) && extension.CompareNoCase(u".lbi") != 0 &&
                     GetPrefsModel().newDocument.defaultXHTML;
  return CreateNewDocumentOfType(id, UseNewFileCommand(), xhtml);
}

}  // namespace

bool RunNewDocumentDialog(bool siteTemplates) {
  try {
    LoadSharedBitmaps();
    // A shortcut of a page window, or any command of the site window, makes
    // the default page at once unless the user wants the dialog every time;
    // a page window's menu always asks.
    const bool show = siteTemplates || GetPrefsModel().newDocument.showDialog ||
                      !(IsCommandFromAccelerator() || IsCommandFromSiteWindow());
    if (!show) return CreateDefaultNewDocument();
    CorvelView* view = GetActiveCorvelView();
    NewDocumentDialog dialog(view, siteTemplates, ActivePageSiteRoot(view));
    if (dialog.DoModal() != IDOK) return false;
    return dialog.CurrentTab().CreateSelected();
  } catch (...) {
    return false;
  }
}
