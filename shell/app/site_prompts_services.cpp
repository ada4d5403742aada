/*
 * Answers the site code's questions and requests with the program's own windows and open
 * documents. Two requests, editing sites and reporting a saved file, go on through function
 * pointers at file scope that the setters fill. While a pointer is null, editing does nothing and
 * the saved file goes to the base class. The log-in and the certificate question are modal and
 * count anything but consent as a refusal.
 */
#include "shell/app/site_prompts_services.h"

#include <utility>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/win/windows/window_pos.h"
#include "script/http/http_authenticate_dialog.h"
#include "shell/app/corvel_app.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/dialogs/progress/progress.h"

namespace {

// Owns its QVProgress, so the progress lasts as long as the object MakeProgress hands to the
// caller.
class DialogProgress : public SiteProgress {
 public:
  void SetProgress(int position, int total) override { progress_.SetProgress(position, total, true); }
  void SetText(const CString& text) override { progress_.SetText(text, true); }
  void SetTitle(const CString& title) override { progress_.SetTitle(title, true); }
  void SetFlags(int flags) override { progress_.SetFlags(flags, true); }
  bool IsCancelled() override { return progress_.IsCancelled(); }

 private:
  QVProgress progress_;
};

LocalFileSavedHandler localFileSavedHandler = nullptr;
SiteDefinitionEditor siteDefinitionEditor = nullptr;

}  // namespace

void SetLocalFileSavedHandler(LocalFileSavedHandler handler) { localFileSavedHandler = handler; }

void SetSiteDefinitionEditor(SiteDefinitionEditor editor) { siteDefinitionEditor = editor; }

void ProgramSitePrompts::EditSites(CSiteInfo* site) {
  if (siteDefinitionEditor) siteDefinitionEditor(site);
}

std::unique_ptr<SiteProgress> ProgramSitePrompts::MakeProgress() { return std::make_unique<DialogProgress>(); }

bool ProgramSitePrompts::AskHttpLogin(HttpLoginPrompt& prompt) {
  // Remembering is offered only where the keychain keeps texts protected.
  HTTPAuthenticateDialog dialog(KeychainCanProtect(), prompt.realm);
  dialog.userName = prompt.user;
  dialog.password = prompt.password;
  dialog.message = prompt.message;
  // The tick is a static of the dialog class, shared by all log-ins, so it is set from this prompt
  // before the dialog opens; otherwise the previous log-in's choice would show.
  HTTPAuthenticateDialog::rememberPassword = prompt.remember;
  // Leaving before the copying back keeps the caller's prompt untouched: with "ann" passed in and
  // "bob" typed, Cancel still leaves "ann".
  if (dialog.DoModal() != IDOK) return false;
  prompt.user = dialog.userName;
  prompt.password = dialog.password;
  prompt.remember = HTTPAuthenticateDialog::rememberPassword != FALSE;
  return true;
}

bool ProgramSitePrompts::AcceptCertificate(const CSiteInfo&, const CString& server, const CString& fingerprint) {
  CString text;
  FormatLocalizedString(text, u"sitemanager/certificate/accept", server, fingerprint);
  // No is the default button, so a hasty Enter refuses.
  return ShowMessageOnMainWindow(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void ProgramSiteViews::BringMainWindowToTop() {
  CWnd* main = AfxGetMainWnd();
  // The two flags keep place and size, so the four zeros are ignored.
  if (main && ::IsWindow(main->m_hWnd)) ::SetWindowPos(main->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void ProgramSiteViews::ReloadChangedDocuments() { CheckOpenDocumentsForOutsideChanges(true, 0); }

void ProgramSiteViews::ReloadOpenDocument(const CString& path) {
  CorvelApp* app = GetCorvelApp();
  CZCorvelDoc* open = app ? app->FindOpenDocument(path) : nullptr;
  // The views are refreshed only after a successful reload; a path that is not open is passed
  // over.
  if (open && open->ReloadDocument()) open->UpdateAllViews(nullptr);
}

int ProgramSiteViews::OnLocalFileSaved(LocalFileSavedArgs args) {
  return localFileSavedHandler ? localFileSavedHandler(std::move(args)) : SiteViews::OnLocalFileSaved(std::move(args));
}
