// The first half of start-up: the hand-off to a copy that already runs, the
// display check, the settings key and the environment the rest of the
// program expects; and the running copy's side of the hand-off.
#include <cstdio>
#include <cstdlib>

#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/base/threads/thread.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "shell/app/corvel_app.h"
#include "shell/app/startup/launch_command.h"
#include "shell/app/startup/theme_library.h"

namespace {

constexpr const char16_t* kMakerName = u"Orvanel";
constexpr const char16_t* kProfileName = u"Quillory 3";
constexpr DWORD kSplashMinimumMs = 2500;
constexpr UINT IDS_TOO_FEW_COLORS = 2032;
constexpr UINT IDS_DEFAULT_BROWSER = 2077;

}  // namespace

BOOL CorvelApp::InitEnvironment() {
  const bool running = channel_.Connect();
  const bool documentQuery = IsCheckDocOpenCommand(m_lpCmdLine);
  if (documentQuery && !running) EndProcess(0);  // no document is open anywhere

  if (running && !launchAndAdminister) {
    const HandoffReply reply = channel_.Send(std::u16string(m_lpCmdLine.View()));
    if (reply.status == HandoffStatus::Accepted) {
      if (documentQuery) EndProcess(reply.answer);
      return FALSE;
    }
    // A query that no visible copy answered never starts the editor.
    if (documentQuery) EndProcess(0);
  }
  channel_.Disconnect();

  int bitsPerPixel = 0;
  int planes = 0;
  if (!Neighbours().InitDisplayPalette(bitsPerPixel, planes)) return FALSE;
  if (bitsPerPixel * planes < 8) {
    AfxMessageBox(IDS_TOO_FEW_COLORS, MB_OK, 0);
    return FALSE;
  }

  m_pszProfileName = kProfileName;
  SetRegistryKey(kMakerName);

  // There is no COM runtime to start, and Qt's font fallback does what the
  // language services' font linking did: text work runs without them.
  comInitialized = TRUE;
  fontLinkAvailable = FALSE;
  useDynamicFontMapping = FALSE;

  LoadThemeLibrary();
  ApplyVisualStyles(GetProfileInt(u"Settings", u"Visual Styles", 0));
  Neighbours().InitLocale();
  Neighbours().InitUIFontTable();
  LoadEditableExtensions();
  if (!launchAndAdminister) Neighbours().LoadPreferenceStore();

  if (!Neighbours().RegisterClipboardFormatsAndMessages()) {
    urlObjectStore = nullptr;
    return FALSE;
  }
  urlObjectStore = Neighbours().CreateUrlObjectStore();

  if (showSplash) splash = Neighbours().CreateSplash(kSplashMinimumMs, &CorvelApp::OnSplashClosed);
  constrainLayoutAtStart = Neighbours().ConstrainLayout();
  CString browserName;
  browserName.LoadString(IDS_DEFAULT_BROWSER);
  Neighbours().DetectDefaultBrowser(browserName);

  if (splash) splash->Activate();
  return TRUE;
}

void CorvelApp::OnSplashClosed() {
  if (CorvelApp* app = GetCorvelApp()) app->splash = nullptr;
}

// At once: the objects of a start cut short are never torn down half made.
void CorvelApp::EndProcess(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

BOOL CorvelApp::ProcessThreadMessage(MSG* msg) {
  if (launchMessage_ == 0 || msg->message != launchMessage_) return CWinApp::ProcessThreadMessage(msg);
  std::u16string commandLine;
  if (!channel_.TakeRequest(msg->wParam, commandLine)) return TRUE;
  // A copy without a visible main window takes nothing: the new copy starts
  // in full instead.
  CWnd* mainWnd = m_pMainWnd;
  if (mainWnd == nullptr || !::IsWindow(mainWnd->m_hWnd) || !mainWnd->IsWindowVisible()) {
    channel_.Answer(msg->wParam, HandoffStatus::Declined, 0);
    return TRUE;
  }
  // Answered also when opening what it asked for throws: the later start
  // waits for the answer.
  struct AnswerOnLeaving {
    InstanceChannel& channel;
    WPARAM id;
    int answer = 0;
    ~AnswerOnLeaving() { channel.Answer(id, HandoffStatus::Accepted, answer); }
  } reply{channel_, msg->wParam};
  reply.answer = static_cast<int>(OnLaunchDocumentMessage(CString(std::move(commandLine))));
  return TRUE;
}

BOOL CorvelApp::IsDocumentOpenAndModified(const CString& path) {
  if (path.IsEmpty()) return FALSE;
  for (CDocTemplate* docTemplate : GetDocTemplates()) {
    for (CDocument* document : docTemplate->GetDocuments()) {
      if (document->GetPathName().CompareNoCase(path) == 0 && document->IsModified()) return TRUE;
    }
  }
  return FALSE;
}
