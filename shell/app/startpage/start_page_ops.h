// StartPageOps: the welcome screen shown while no page is open. Its content
// plays in an embedded browser and talks to the program through
// "qvinternal:" addresses, which the controller takes over as actions: new
// or open a page, open a site, show help, stop showing the start page. In
// the one-window mode the browser's host is a view of its own centred in
// the main window's document area; otherwise it is the start panel.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/app/startpage/start_page_services.h"

class CFloaterFrame;
class StartPageView;

inline constexpr int kStartPagePanelId = 152;
inline constexpr UINT kStartPageHostId = 10806;
inline constexpr UINT kStartPageBrowserId = 10805;

// The actions that wait for the host view's message.
enum StartPageAction : int {
  kStartPageNewInCategory = 1,
  kStartPageNewOfType = 2,
  kStartPageOpenDocument = 3,
};

class StartPageOps {
 public:
  StartPageOps();
  ~StartPageOps();
  StartPageOps(const StartPageOps&) = delete;
  StartPageOps& operator=(const StartPageOps&) = delete;

  // 0 when nothing was shown: switched off, no welcome content or browser,
  // or refused in the panel mode.
  int ShowStartPage();
  void HideStartPage();
  // After the main window laid out its windows.
  void Reposition();
  // Prepares the welcome folder again and reloads the page, while shown.
  void Refresh();
  // An address the browser is about to go to; true when it was an action
  // the controller took over.
  bool OnBeforeNavigate(const CString& address);
  // The host view's message: the posted action with the pending argument.
  void RunPostedAction(int action);

  // The welcome page in the user's copy of the welcome folder: the movie
  // when the player browser plays it, else the page.
  CString WelcomePageURL() const;
  // The ids offered for new pages, known document types or not.
  const std::vector<CString>& DocumentTypes() const { return documentTypes_; }

  bool IsShown() const { return shown_; }
  bool ActionPosted() const { return actionPosted_; }
  const CString& PendingArgument() const { return pendingArgument_; }
  void SetSuppressed(bool suppressed) { suppressed_ = suppressed; }
  StartPageView* HostView() const { return hostView_; }
  StartPageBrowser* Browser() const { return browser_.get(); }

 private:
  bool PrepareWelcomeFolder();
  bool PrepareBrowser(bool topLevel);
  void PlaceFloatingPanel(CFloaterFrame* panel);
  void FitBrowserToHost();
  bool PostAction(int action, const CString& argument);
  void DontShowAgain(const CString& value);
  void OpenSite(const CString& name);
  void NewDocumentInCategory(const CString& category);
  void NewDocumentOfType(const CString& type);
  void OpenDocument(const CString& address);

  std::vector<CString> documentTypes_;
  CString pendingArgument_;
  bool welcomeChecked_ = false;
  bool shown_ = false;
  bool suppressed_ = false;
  bool actionPosted_ = false;
  bool playerBrowser_ = false;
  // Watched: becomes null when the view goes.
  StartPageView* hostView_ = nullptr;
  std::unique_ptr<StartPageBrowser> browser_;
};

// Made on first use; null when that failed.
StartPageOps* GetStartPageOps();
// The controller when it was made, without making it.
StartPageOps* FindStartPageOps();
// Its browser and host view go; the next use makes a new one.
void ReleaseStartPageOps();
