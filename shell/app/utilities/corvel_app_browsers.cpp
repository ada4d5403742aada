// The preview browsers and the help system at start-up, and the browser
// entries stored back at exit.
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr UINT kBrowserListName = 2082;
// The browser problem message comes in three parts.
constexpr UINT kBrowserProblemFirst = 2045;
constexpr UINT kBrowserProblemLast = 2047;
constexpr int kBrowserEntryFields = 5;

}  // namespace

void CorvelApp::InitBrowsersAndHelp() {
  AppServices& services = Services();
  CString name;
  name.LoadString(kBrowserListName);
  services.SetBrowserListName(name);
  if (services.BrowserListHasProblem()) {
    CString message;
    for (UINT id = kBrowserProblemFirst; id <= kBrowserProblemLast; ++id) {
      CString part;
      part.LoadString(id);
      message += part;
    }
    CWnd* owner = services.GetMainFrame();
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, message, m_pszAppName, MB_OK | MB_ICONERROR);
  }
  // Browsers here are started as programs: there is no DDE client to open.
  services.InitHelpSystem();
}

void CorvelApp::UpdateBrowserEntries() {
  AppServices& services = Services();
  const int count = services.BrowserEntryCount();
  for (int index = 0; index < count; ++index) {
    for (int field = 0; field < kBrowserEntryFields; ++field) {
      if (const CString* text = services.BrowserEntryText(index, field)) {
        const CString value = *text;
        services.UpdateBrowserEntry(index, field, value);
      }
    }
  }
}

void CorvelApp::GetScriptFolderText(CString& out) { out = Services().ScriptFolderText(); }
