/*
 * Shows and hides the welcome page and turns the page's internal addresses into program actions.
 * Showing checks the preference, prepares the user's welcome folder, makes a browser if none is
 * usable and then navigates it; the order matters because the page's URL depends on which kind of
 * browser was made. Addresses come back through OnBeforeNavigate: site, help and preview actions
 * run at once, while new-document and open-document actions wait in a single slot until the host
 * view's message leads to RunPostedAction. Other parts of the program are reached through the
 * StartPageServices callbacks, which may be unset and are tested before use.
 */
#include "shell/app/startpage/start_page_ops.h"

#include "engine/model/documents/document_types.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/mdi.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/reg/profile.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/services/program_help.h"
#include "shell/app/startpage/start_page_area.h"
#include "shell/app/startpage/start_page_view.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/panel_sites.h"
#include "shell/dialogs/optional/optional_dialog.h"

namespace {

constexpr char16_t kStartPageScheme[] = u"qvinternal:";
constexpr UINT kStartPageFileOpenCommand = 0xE101;
constexpr UINT kStartPageInitialUpdate = 0x364;
constexpr UINT kStartPageHowToTemplate = 604;

std::unique_ptr<StartPageOps>& StartPageOpsSlot() {
  static std::unique_ptr<StartPageOps> ops;
  return ops;
}

// Read afresh on each call, so showing, hiding and repositioning follow the current mode. Without
// an application object the answer is false, which selects the panel mode.
bool StartPageTopLevel() {
  CorvelApp* app = GetCorvelApp();
  return app && app->singleWindowMode;
}

// Null unless both the frame window and its MDI client exist, because the host view is created as
// a child of that client.
CMDIFrameWnd* StartPageMainFrame() {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  return frame && frame->m_hWnd && frame->m_hWndMDIClient ? frame : nullptr;
}

// The welcome folder under a configuration folder.
CString WelcomeFolderUnder(CString base) {
  if (!base.IsEmpty() && base[base.GetLength() - 1] != u'\\') base += u'\\';
  return base + u"Content\\CZWelcome\\Vyrel";
}

CString UserWelcomeFolder() {
  CString base;
  // Without a user data folder the configuration folder stands in, and the user's and the shared
  // welcome folder are then the same path.
  if (!NeighbourGetUserDataFolder(base) || base.IsEmpty()) base = GetAppConfigurationFolder();
  return WelcomeFolderUnder(base);
}

// The comparison is case-sensitive. A text shorter than the prefix does not match, and rest is
// written only on a match.
bool StartsWith(const CString& text, const char16_t* prefix, CString* rest) {
  const CString head(prefix);
  if (text.Left(head.GetLength()) != head) return false;
  if (rest) *rest = text.Mid(head.GetLength());
  return true;
}

// Page content hands these to an outside browser: no script, mail or
// program addresses.
bool StartPageBrowsable(const CString& address) {
  // Find gives -1 without a colon and 0 for a leading one, and neither leaves a scheme to compare.
  // So /usr/bin/xterm is refused here, while mailto:someone gets as far as the scheme comparison
  // and fails there.
  const int colon = address.Find(u':');
  if (colon <= 0) return false;
  const CString scheme = address.Left(colon);
  return scheme.CompareNoCase(u"http") == 0 || scheme.CompareNoCase(u"https") == 0 ||
         scheme.CompareNoCase(u"file") == 0;
}

}  // namespace

StartPageServices& GetStartPageServices() {
  static StartPageServices services;
  return services;
}

StartPageOps::StartPageOps()
    : documentTypes_{u"HTML",           u"Brimstack",  u"PHP_MySQL", u"ASP-JS", u"ASP-VB",
                     u"ASP.NET_CSharp", u"ASP.NET_VB", u"JSP",       u"CSS"} {}

// The browser goes before the host because its window is a child of the host's. The host must
// forget the address of hostView_ before its window is destroyed, or it would keep a pointer into
// a controller that is going away.
StartPageOps::~StartPageOps() {
  documentTypes_.clear();
  browser_.reset();
  if (hostView_) {
    StartPageView* host = hostView_;
    host->GetWatchedPointers().Remove(&hostView_);
    hostView_ = nullptr;
    if (host->m_hWnd) host->DestroyWindow();
  }
}

StartPageOps* GetStartPageOps() {
  std::unique_ptr<StartPageOps>& ops = StartPageOpsSlot();
  if (!ops) ops = std::make_unique<StartPageOps>();
  return ops.get();
}

StartPageOps* FindStartPageOps() { return StartPageOpsSlot().get(); }

void ReleaseStartPageOps() { StartPageOpsSlot().reset(); }

// The flag goes in as the earlier result and comes back as the new one, so a success is remembered
// between calls until Refresh clears it.
bool StartPageOps::PrepareWelcomeFolder() {
  const CString shared = WelcomeFolderUnder(GetAppConfigurationFolder());
  const CString user = UserWelcomeFolder();
  welcomeChecked_ = PrepareContentFolder(shared, user, welcomeChecked_);
  return welcomeChecked_;
}

// Depends on playerBrowser_, so the answer is settled only after PrepareBrowser has chosen the
// kind of browser.
CString StartPageOps::WelcomePageURL() const {
  CString url;
  PathToFileURL(UserWelcomeFolder() + (playerBrowser_ ? u"\\welcome.swf" : u"\\welcome.htm"), url);
  return url;
}

// Keeps a browser that still has a view; otherwise builds one in a local variable and stores it
// only once its view exists. A failure on the way therefore discards the new browser and lets the
// next call try again, while a host view already created is kept and reused.
bool StartPageOps::PrepareBrowser(bool topLevel) {
  if (browser_ && browser_->View()) return true;
  const auto make = GetStartPageServices().makeBrowser;
  if (!make) return false;
  // The handler captures this controller, so it may be called only while the controller lives.
  const auto handler = [this](const CString& address) { return OnBeforeNavigate(address); };
  std::unique_ptr<StartPageBrowser> browser;
  // The movie plays only when a player is made and the movie was shipped.
  if (FileExists(UserWelcomeFolder() + u"\\welcome.swf")) browser = make(kStartPagePlayerBrowser, handler);
  // Records whether the player was really made, not whether a movie exists. With a movie but no
  // player, this is false and WelcomePageURL names welcome.htm.
  playerBrowser_ = browser != nullptr;
  if (!browser) browser = make(kStartPagePageBrowser, handler);
  if (!browser) return false;
  CWnd* host = nullptr;
  const RECT small{0, 0, 50, 50};
  if (topLevel) {
    CMDIFrameWnd* main = StartPageMainFrame();
    if (!main) return false;
    if (!hostView_) {
      auto* view = new StartPageView;
      if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, small, CWnd::FromHandle(main->m_hWndMDIClient),
                        kStartPageHostId, nullptr))
        return false;
      hostView_ = view;
      // Registering the member's address lets the view clear it when the view goes, so later
      // checks of hostView_ see null and not a stale pointer.
      view->GetWatchedPointers().Add(&hostView_);
    }
    host = hostView_;
  } else {
    host = FindFloaterByID(kStartPagePanelId, true);
  }
  if (!host || !browser->CreateView(host, small, kStartPageBrowserId)) return false;
  CWnd* view = browser->View();
  view->SendMessage(kStartPageInitialUpdate, 0, 0);
  if (!topLevel) view->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  browser_ = std::move(browser);
  FitBrowserToHost();
  return true;
}

void StartPageOps::FitBrowserToHost() {
  CWnd* view = browser_ ? browser_->View() : nullptr;
  CWnd* host = view ? view->GetParent() : nullptr;
  if (!host) return;
  RECT client{};
  host->GetClientRect(&client);
  // A client rectangle starts at 0,0, so its right and bottom serve directly as width and height.
  view->SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns 1 only after the page was navigated and its window raised. Each refusal returns 0 before
// shown_ is set, so IsShown does not turn true on a failed attempt.
int StartPageOps::ShowStartPage() {
  if (!pl::AppProfile().GetProfileBool(u"General Preferences", u"Show Start Page", true)) return 0;
  const bool topLevel = StartPageTopLevel();
  if (!PrepareWelcomeFolder() || !PrepareBrowser(topLevel)) return 0;
  browser_->Navigate(WelcomePageURL());
  CFloaterFrame* panel = nullptr;
  if (topLevel) {
    ::SetWindowPos(hostView_->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Must follow the SWP_SHOWWINDOW call above: Reposition skips a hidden host, and HideStartPage
    // leaves it hidden.
    Reposition();
  } else {
    // Suppression counts only in the panel mode; the one-window branch does not look at it.
    if (suppressed_) return 0;
    CFloaterManager* panels = GetFloaterManager();
    if (panels) panels->ShowFloater(kStartPagePanelId, 1, CString());
    panel = FindFloaterByID(kStartPagePanelId, false);
    if (panel) PlaceFloatingPanel(panel);
  }
  FitBrowserToHost();
  if (CWnd* view = browser_->View()) {
    ::SetWindowPos(view->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  shown_ = true;
  return 1;
}

// Moves the top-level window around the container, not the panel itself, then has the dock lay out
// its contents for the new size. A docked panel keeps its place.
void StartPageOps::PlaceFloatingPanel(CFloaterFrame* panel) {
  CFloaterManager* panels = GetFloaterManager();
  CFloaterContainer* container = panels ? panels->GetContainerOf(kStartPagePanelId) : nullptr;
  if (!container || !container->IsFloating()) return;
  RECT area{};
  GetStartPageFloatingArea(panel, &area);
  const int left = area.left + StartPagePanelInset(area.right - area.left);
  CWnd* frame = container->GetTopLevelParent();
  if (frame)
    frame->SetWindowPos(nullptr, left, area.top, kStartPageWidth, kStartPageHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (PanelDockSite* dock = container->GetDock()) dock->RecalcLayout(container, kDockLayoutResize);
}

// The browser lets go of the page only when the page was on the screen.
void StartPageOps::HideStartPage() {
  shown_ = false;
  CWnd* shownIn = nullptr;
  if (StartPageTopLevel()) {
    shownIn = hostView_;
  } else if (CFloaterManager* panels = GetFloaterManager()) {
    shownIn = panels->GetContainerOf(kStartPagePanelId);
  }
  // Taken before SW_HIDE, since afterwards the window would always count as hidden and the page
  // would never be let go.
  const bool wasShown = shownIn && shownIn->m_hWnd && shownIn->IsWindowVisible();
  if (shownIn && shownIn->m_hWnd) shownIn->ShowWindow(SW_HIDE);
  if (auto* container = dynamic_cast<CFloaterContainer*>(shownIn); container && container->m_hWnd) {
    // A hidden panel group still belongs to its dock, so the dock is told to lay out again. The
    // one-window host view is no container and skips this.
    if (PanelDockSite* dock = container->GetDock()) dock->RecalcLayout(container, kDockLayoutHide);
  }
  if (wasShown && browser_) browser_->Navigate(CString());
}

// In the panel mode only the last step applies: the panel's place is left alone and the browser is
// fitted to it.
void StartPageOps::Reposition() {
  if (StartPageTopLevel() && hostView_ && hostView_->m_hWnd && hostView_->IsWindowVisible()) {
    if (CMDIFrameWnd* main = StartPageMainFrame()) {
      RECT area{};
      GetStartPageContentRect(*main, &area);
      hostView_->SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                              SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  FitBrowserToHost();
}

void StartPageOps::Refresh() {
  CWnd* view = browser_ ? browser_->View() : nullptr;
  if (!view || !view->m_hWnd || !view->IsWindowVisible()) return;
  // Clearing the flag makes PrepareContentFolder start from an unchecked state instead of the
  // remembered success.
  welcomeChecked_ = false;
  if (PrepareWelcomeFolder()) browser_->Navigate(WelcomePageURL());
}

// Unescapes first, then strips the scheme and matches the action by prefix. For example,
// qvinternal:opensite=Our%20Site becomes the action opensite=Our Site and the argument Our Site. A
// recognised action returns true even when its callback is unset, its address is refused or its
// post is dropped, so the browser does not try to load it.
bool StartPageOps::OnBeforeNavigate(const CString& address) {
  CString decoded;
  UnescapeURL(address, decoded, nullptr, -1);
  CString action;
  if (!StartsWith(decoded, kStartPageScheme, &action)) return false;
  CString argument;
  const StartPageServices& services = GetStartPageServices();
  if (StartsWith(action, u"dontshow=", &argument)) {
    DontShowAgain(argument);
  } else if (StartsWith(action, u"browse=", &argument)) {
    if (StartPageBrowsable(argument) && services.previewInPrimaryBrowser) services.previewInPrimaryBrowser(argument);
  } else if (StartsWith(action, u"newsite", nullptr)) {
    if (services.newSite) services.newSite();
  } else if (StartsWith(action, u"newserverconn", nullptr)) {
    if (services.newServerConnection) services.newServerConnection();
  } else if (StartsWith(action, u"opensite=", &argument)) {
    OpenSite(argument);
  } else if (StartsWith(action, u"help=", &argument)) {
    ShowProgramHelpTopic(argument);
  } else if (StartsWith(action, u"newdocument:category=", &argument)) {
    // The two new-document forms cannot be confused, whatever their order: after newdocument one
    // continues with a colon, the other with an equals sign.
    PostAction(kStartPageNewInCategory, argument);
  } else if (StartsWith(action, u"newdocument=", &argument)) {
    PostAction(kStartPageNewOfType, argument);
  } else if (StartsWith(action, u"opendocument=", &argument)) {
    PostAction(kStartPageOpenDocument, argument);
  } else {
    return false;
  }
  return true;
}

void StartPageOps::DontShowAgain(const CString& value) {
  const bool switchedOff = value == u"true";
  PrefsModel& prefs = GetPrefsModel();
  // The whole set is copied, changed in one field and assigned back, so the other general
  // preferences keep their values.
  EditorPrefsValues editing = prefs.general;
  editing.showStartPage = !switchedOff;
  prefs.AssignEditingPrefs(editing, true);
  if (!switchedOff) return;
  CString message;
  GetLocalizedString(message, u"startPage/howTurnBackOn");
  CorvelOptionalDialog howTo(u"How Restore Start Page", message, CString(), CString(), kStartPageHowToTemplate,
                             AfxGetMainWnd(), FALSE, TRUE);
  howTo.DoModal();
}

void StartPageOps::OpenSite(const CString& name) {
  const StartPageServices& services = GetStartPageServices();
  if (name.IsEmpty()) {
    if (services.editSites) services.editSites();
  } else if (services.openSite) {
    services.openSite(name);
  }
}

// Holds one action at a time. While one is pending, a second is refused and the first argument
// stays untouched. Without a host view, as in the panel mode, there is no window to receive the
// message and nothing is stored.
bool StartPageOps::PostAction(int action, const CString& argument) {
  if (actionPosted_ || !hostView_ || !hostView_->m_hWnd) return false;
  pendingArgument_ = argument;
  hostView_->PostMessage(StartPageView::ActionMessage(), static_cast<WPARAM>(action), 0);
  actionPosted_ = true;
  return true;
}

void StartPageOps::RunPostedAction(int action) {
  const CString argument = pendingArgument_;
  switch (action) {
    case kStartPageNewInCategory: NewDocumentInCategory(argument); break;
    case kStartPageNewOfType: NewDocumentOfType(argument); break;
    case kStartPageOpenDocument: OpenDocument(argument); break;
    default: break;
  }
  // Cleared only after the action has finished, so links followed while it runs, for instance
  // during a dialog, are refused by PostAction.
  actionPosted_ = false;
  if (action >= kStartPageNewInCategory && action <= kStartPageOpenDocument) pendingArgument_.Empty();
}

void StartPageOps::NewDocumentInCategory(const CString& category) {
  if (GetDocumentTypes().IsEmpty()) LoadDocumentTypes();
  PrefsModel& prefs = GetPrefsModel();
  NewDocumentValues dialog = prefs.newDocument;
  // _wtoi turns "3" into 3 and a text without leading digits into 0. The last item is kept, unlike
  // in NewDocumentOfType with an empty type.
  dialog.lastCategory = _wtoi(category.GetString());
  prefs.AssignNewDocument(dialog, true);
  if (const auto show = GetStartPageServices().showNewDocumentDialog) show();
}

// An empty type resets both remembered selections and opens the dialog, a known document type
// opens a blank page, and other names go to the extension callback.
void StartPageOps::NewDocumentOfType(const CString& type) {
  const StartPageServices& services = GetStartPageServices();
  if (type.IsEmpty()) {
    PrefsModel& prefs = GetPrefsModel();
    NewDocumentValues dialog = prefs.newDocument;
    dialog.lastCategory = 0;
    dialog.lastItem = 0;
    prefs.AssignNewDocument(dialog, true);
    if (services.showNewDocumentDialog) services.showNewDocumentDialog();
    return;
  }
  if (FindDocumentType(type)) {
    if (CorvelApp* app = GetCorvelApp()) app->OpenBlankPage(type);
    return;
  }
  if (services.createExtensionDocument) services.createExtensionDocument(type);
}

void StartPageOps::OpenDocument(const CString& address) {
  CString path;
  URLToPath(address, path);
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  CorvelFrame* frame = frames ? frames->GetActiveFrame() : nullptr;
  if (!frame) return;
  // The frame is made active before either way of opening, so that the command or the path is
  // handled with it as the program's current frame.
  frames->ActivateFrame(frame);
  app->SetActiveFrame(frame);
  if (path.IsEmpty()) {
    BeginJSDeferredUpdates();
    frame->SendMessage(WM_COMMAND, kStartPageFileOpenCommand, 0);
    EndJSDeferredUpdates();
  } else {
    frame->OpenDocumentFromPath(path);
  }
}
