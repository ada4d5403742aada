/*
 * Answers the application's service calls with the framework's own means: the main window and its
 * MDI children, the application object and the first document template. GetActiveCorvelFrame and
 * DocumentFrames reach the main window through the virtual GetMainFrame, so a derived class that
 * overrides only that one redirects both. Where the window, the application or the template slot
 * is missing, the frame queries give null or an empty list, opening does nothing and
 * CreateFromTemplate gives 0.
 */
#include "shell/app/services/app_services.h"

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/win_app.h"
#include "platform/dlg/file_dialog.h"
#include "platform/menu/menu.h"
#include "platform/win/system/message_box.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/services/program_help.h"

CorvelFrame* AppServices::GetActiveCorvelFrame() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(GetMainFrame());
  if (main == nullptr) return nullptr;
  return dynamic_cast<CorvelFrame*>(main->MDIGetActive());
}

void AppServices::RedrawMenuBar(CWnd* window) {
  if (window != nullptr && window->GetSafeHwnd() != nullptr) ::DrawMenuBar(window->m_hWnd);
}

std::vector<CorvelFrame*> AppServices::DocumentFrames() {
  std::vector<CorvelFrame*> frames;
  auto* main = dynamic_cast<CMDIFrameWnd*>(GetMainFrame());
  if (main == nullptr || main->m_hWndMDIClient == nullptr) return frames;
  // GetWindow walks the siblings in Z order, so the frame on top comes first and the list changes
  // order with activation. FromHandlePermanent gives null for a handle without a C++ object of its
  // own, and such children are skipped along with those that are no CorvelFrame.
  for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (auto* frame = dynamic_cast<CorvelFrame*>(CWnd::FromHandlePermanent(child))) frames.push_back(frame);
  }
  return frames;
}

CWnd* AppServices::GetMainFrame() { return AfxGetMainWnd(); }

void AppServices::ShowHelp(DWORD contextId) { ShowProgramContextHelp(contextId); }

void AppServices::OpenNewPage(const CString& typeName) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->GetDocTemplates().empty()) return;
  auto* pages = dynamic_cast<CorvelDocTemplate*>(app->GetDocTemplates().front());
  // The type has to be in the template before OnFileNew runs, and it is emptied afterwards so that
  // it does not linger for a later File New.
  if (pages) pages->pendingTypeName = typeName;
  // The qualified call runs the framework's handler and not an override of OnFileNew in the
  // application class.
  app->CWinApp::OnFileNew();
  if (pages) pages->pendingTypeName.Empty();
}

void AppServices::OpenDocumentFromPath(const CString& path) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  auto* product = dynamic_cast<CZCorvelApp*>(app);
  if (CorvelDocManager* documents = product != nullptr ? product->GetDocManager() : nullptr)
    documents->OpenDocumentFile(path);
  else
    app->CWinApp::OpenDocumentFile(path);
}

namespace {

// The framework's title of its open dialog ("Open").
constexpr UINT kOpenFileTitle = 0xF000;

}  // namespace

void AppServices::RunFileOpen() {
  auto* product = dynamic_cast<CZCorvelApp*>(AfxGetApp());
  CorvelDocManager* documents = product != nullptr ? product->GetDocManager() : nullptr;
  CString path;
  if (documents == nullptr ||
      !documents->DoPromptFileName(path, kOpenFileTitle, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE))
    return;
  product->OpenDocumentFile(path);
}

// The text id and the remembered value are ignored, so the box is shown on each call.
int AppServices::ShowWarningDialog(UINT, UINT messageId, int) {
  CString message;
  message.LoadString(messageId);
  return AfxMessageBox(message, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

int AppServices::ShowOptionalDialog(UINT, UINT messageId, int, BOOL) {
  CString message;
  message.LoadString(messageId);
  return AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

BOOL AppServices::DocumentHasOrCanGetPath(CZCorvelDoc* document) { return !document->GetPathName().IsEmpty(); }

BOOL AppServices::DocumentForbidsTemplate(CZCorvelDoc* document) { return document->IsTemplateInstance(); }

AppTemplateServices& GetAppTemplateServices() {
  static AppTemplateServices services;
  return services;
}

// The slot is read at each call, so a function installed later takes effect at once.
int AppServices::CreateFromTemplate(CZCorvelDoc* context, const CString& templatePath, int flags) {
  const auto create = GetAppTemplateServices().createFromTemplate;
  return create ? create(context, templatePath, flags) : 0;
}

AppServices& DefaultAppServices() {
  static AppServices services;
  return services;
}

CWnd* AppServices::GetSiteFrame() { return CSites::Get().GetSiteFrame(); }
