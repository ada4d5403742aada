#include "shell/app/frames/document/cz_corvel_frame.h"

#include "engine/document/core/corvel_doc.h"
#include "platform/afx/msg_map.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/show_window.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/main/mdi_main_frame.h"

namespace {

bool g_firstActivationDone = false;

constexpr UINT kToolbarCommands[] = {kFileNewCommand, kFileOpenCommand, kFileSaveCommand};

}  // namespace

IMPLEMENT_DYNCREATE(CZCorvelFrame, CorvelFrame)

BEGIN_MESSAGE_MAP(CZCorvelFrame, CorvelFrame)
ON_WM_CREATE()
ON_COMMAND(kFileSaveCommand, OnFileSave)
END_MESSAGE_MAP()

void CZCorvelFrame::ResetFirstActivation() { g_firstActivationDone = false; }

int CZCorvelFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CorvelFrame::OnCreate(lpcs) == -1) return -1;
  if (!toolbar_.Create(this) || !toolbar_.SetButtons(kToolbarCommands, static_cast<int>(std::size(kToolbarCommands))))
    return -1;
  if (!statusBar_.CreateBar()) return -1;
  throbber_ = std::make_unique<Throbber>(browser_, kThrobberFirstImage, kThrobberLastImage, kThrobberLoopStart);
  if (!throbber_->CreateThrobber(&toolbar_, kThrobberCommand)) return -1;
  RecalcLayout();
  return 0;
}

void CZCorvelFrame::RecalcLayout(BOOL bNotify) {
  CorvelFrame::RecalcLayout(bNotify);
  // The busy animation stands at the end of the toolbar row.
  if (!throbber_ || !::IsWindow(throbber_->m_hWnd) || !::IsWindow(toolbar_.m_hWnd)) return;
  RECT row;
  toolbar_.GetClientRect(&row);
  const SIZE size = throbber_->ImageSize();
  throbber_->MoveWindow(row.right - size.cx, (row.bottom - size.cy) / 2, size.cx, size.cy);
}

void CZCorvelFrame::ActivateFrame(int nCmdShow) {
  // A run's first page fills the main window, whatever was asked; a page
  // opened while the active frame is maximised is maximised too.
  auto* active = GetMDIFrame() ? dynamic_cast<CZCorvelFrame*>(GetMDIFrame()->MDIGetActive()) : nullptr;
  if (!g_firstActivationDone || (active && active != this && active->IsMaximised())) nCmdShow = SW_SHOWMAXIMIZED;
  g_firstActivationDone = true;
  if (nCmdShow == SW_SHOWMAXIMIZED) {
    Maximise();
    nCmdShow = SW_SHOW;
  }
  CorvelFrame::ActivateFrame(nCmdShow);
}

void CZCorvelFrame::Maximise() {
  maximised_ = true;
  ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
  FitToClientArea();
}

void CZCorvelFrame::FitToClientArea() {
  CMDIFrameWnd* main = GetMDIFrame();
  if (!maximised_ || !main || !main->m_hWndMDIClient) return;
  RECT client;
  ::GetClientRect(main->m_hWndMDIClient, &client);
  MoveWindow(0, 0, client.right, client.bottom);
}

void CZCorvelFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CorvelFrame::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  if (!bActivate) return;
  if (auto* main = dynamic_cast<MDIMainFrame*>(GetMDIFrame())) main->SetCurrentDocumentFrame(this);
  if (CorvelApp* app = GetCorvelApp()) app->SetActiveFrame(this);
  statusBar_.AttachToWorkspace();
}

bool CZCorvelFrame::MapAltLeft(MSG& msg) const {
  if (msg.message != WM_SYSKEYDOWN && msg.message != WM_SYSKEYUP) return false;
  if (msg.wParam != static_cast<WPARAM>(VK_LEFT) || !IsEditState()) return false;
  msg.wParam = kKeypad4;
  return true;
}

BOOL CZCorvelFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg) MapAltLeft(*pMsg);
  return CorvelFrame::PreTranslateMessage(pMsg);
}

void CZCorvelFrame::SetStatusHint(const CString& text) {
  CorvelFrame::SetStatusHint(text);
  if (::IsWindow(statusBar_.m_hWnd)) statusBar_.SetMessageText(text);
}

void CZCorvelFrame::OnFileSave() {
  if (auto* doc = dynamic_cast<CorvelDoc*>(GetActiveDocument())) doc->DoFileSave();
}

// The command line of a later copy, as the application's hand-off passes it
// (lParam a CString).
LRESULT CZCorvelFrame::OnLaunchDocumentMessage(WPARAM, LPARAM lParam) {
  CorvelApp* app = GetCorvelApp();
  const auto* commandLine = reinterpret_cast<const CString*>(lParam);
  return app && commandLine ? app->OnLaunchDocumentMessage(*commandLine) : 0;
}

LRESULT CZCorvelFrame::OnLaunchDocumentListMessage(WPARAM wParam, LPARAM lParam) {
  return OnLaunchDocumentMessage(wParam, lParam);
}

BOOL CZCorvelFrame::OnQueryEndSession() {
  CDocument* doc = GetActiveDocument();
  return !doc || doc->SaveModified();
}
