#include "templates/files/new_document_from_template.h"

#include "SiteFTP/transfer/notices/file_ops_events.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/afx/win_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "templates/apply/apply_template.h"
#include "templates/apply/region_reconcile.h"
#include "templates/files/template_documents.h"
#include "templates/files/template_save.h"

namespace {

CString TemplatePathFromURL(CorvelDoc& doc, const CString& url) {
  CString unescaped;
  UnescapeURL(url, unescaped, nullptr, 65001);
  CString absolute;
  const CString base = doc.GetBaseURL();
  const CString root = doc.GetSiteRootURL();
  MakeAbsoluteURL(base.IsEmpty() ? nullptr : base.GetString(), root.IsEmpty() ? nullptr : root.GetString(),
                  unescaped.GetString(), absolute);
  CString path;
  URLToPath(absolute.GetString(), path);
  return path;
}

bool ChooseNewPageTemplate(CorvelDoc& doc, CString& path, bool& keepAttached) {
  const auto choose = GetTemplateDialogServices().chooseTemplate;
  if (!choose) {
    NoteEmptySlot("TemplateDialogServices.chooseTemplate");
    return false;
  }
  return choose(&doc, path, keepAttached);
}

// Opens the window of the new page; false when the user kept the current
// page or there is no main window.
bool OpenNewPageWindow(CorvelDoc& doc) {
  const bool newWindow = GetPrefsModel().general.openFilesInNewWindow;
  if (!newWindow) {
    if (!doc.SaveModified()) return false;
    doc.SetModifiedFlag(FALSE);
  }
  CWnd* main = AfxGetMainWnd();
  if (!main) return false;
  // The page windows take the framework's new file as a toolbar command:
  // it goes to the application itself, which makes the new page in the
  // shown page's window.
  if (newWindow)
    main->SendMessage(WM_COMMAND, kNewDefaultPageCommand, 0);
  else if (CWinApp* app = AfxGetApp())
    app->OnCmdMsg(kFileNewCommand, CN_COMMAND, nullptr, nullptr);
  return true;
}

}  // namespace

int NewDocumentFromTemplate(CorvelDoc& doc, bool newPage, const CString& templateURL, bool keepAttached,
                            int* outDialogState, TemplateInstanceData* data) {
  if (!HasSiteForTemplates()) {
    ShowTemplatesUnavailable();
    return 0;
  }
  CString templatePath;
  if (!templateURL.IsEmpty()) {
    templatePath = TemplatePathFromURL(doc, templateURL);
    if (outDialogState) *outDialogState = kNewFromTemplateNotChosen;
  } else {
    const bool chosen = ChooseNewPageTemplate(doc, templatePath, keepAttached);
    if (!chosen) templatePath.Empty();
    if (outDialogState) *outDialogState = chosen ? kNewFromTemplateChosen : kNewFromTemplateNotChosen;
  }
  if (templatePath.IsEmpty()) return 1;

  FileOpsManager fileOps;
  fileOps.NotifyCreating(templatePath, CString(), CString(), 0, kFileOpsDocument, nullptr);
  if (FileOpsManager::IsCancelled()) return 0;
  TemplateApplication trial;
  trial.pageFolderURL = doc.GetBaseURL();
  trial.siteRootURL = doc.GetSiteRootURL();
  trial.newTemplatePath = templatePath;
  if (ApplyTemplateToText(trial) >= kApplyFileError) return 0;

  if (newPage && !OpenNewPageWindow(doc)) return 0;
  CorvelView* view = GetActiveCorvelView();
  CorvelDoc* target = view ? view->GetCorvelDocument() : nullptr;
  if (!target) return 0;
  // A new page outside any site yet is given the site of its folder, or
  // else the template's: the instance names its template from that site's
  // root, and the template's links are rebased through it.
  if (!trial.pageText.IsEmpty() && target->GetSiteRootURL().IsEmpty()) {
    CString from = target->GetBaseURL();
    if (from.IsEmpty()) PathToFileURL(templatePath.GetString(), from);
    target->SetSiteRootFromURL(from);
  }
  if (AttachTemplateToDocument(*target, templatePath, keepAttached, data) >= kApplyFileError) return 0;
  fileOps.NotifyCreated(templatePath, CString(), CString(), 0, kFileOpsDocument, nullptr);
  return 1;
}
