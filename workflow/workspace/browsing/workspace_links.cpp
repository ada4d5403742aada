// Links the workspace follows: those chosen outside the browse pane, the
// program's internal "qv:" pages and the commands they post to the frame,
// and the browse pane's own navigation as it asks and reports.
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/workspace/browsing/presentation_slides.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// OnBrowserNotice acts on these notice numbers only and answers 0 to others.
constexpr long kTitleShown = 3;
constexpr long kBeforeNavigate = 8;
constexpr long kNavigateComplete = 10;
constexpr long kDocumentComplete = 11;

// Takes the text before the first colon, in lower case. A slash, question mark or hash before that
// colon means it belongs to a path or query, so "page.htm?t=1:30" has no scheme and gives an empty
// string, as does a colon in first place.
CString SchemeOf(const CString& address) {
  const int colon = address.Find(u':');
  if (colon <= 0 || address.Left(colon).FindOneOf(u"/?#") >= 0) return CString();
  CString scheme = address.Left(colon);
  return scheme.MakeLower();
}

// The query value of the name, decoded; empty when missing.
bool QueryValue(const CString& address, const char16_t* name, CString& value) {
  // Every false return leaves value as the caller passed it, so callers test the result or start
  // with an empty string.
  const int query = address.Find(u'?');
  if (query < 0) return false;
  const CString text = address.Mid(query + 1);
  int start = 0;
  // The bound includes the length itself, so an empty last pair is still looked at. For "a=1", end
  // becomes 3, start becomes 4 and the loop stops.
  while (start <= text.GetLength()) {
    int end = text.Find(u'&', start);
    if (end < 0) end = text.GetLength();
    const CString pair = text.Mid(start, end - start);
    const int equals = pair.Find(u'=');
    const CString key = equals < 0 ? pair : pair.Left(equals);
    // Names are compared undecoded and with case; the first match wins.
    if (key == name) {
      CString raw = equals < 0 ? CString() : pair.Mid(equals + 1);
      // Plus signs must become spaces before unescaping, or an escaped plus would be lost too:
      // "a+b%2Bc" gives "a b+c".
      raw.Replace(u'+', u' ');
      UnescapeURL(raw, value, nullptr, 65001);
      return true;
    }
    start = end + 1;
  }
  return false;
}

// The command named by "doc" with the "args" text as its one string
// argument, never read as script.
bool RunCommandFromURL(const CString& address) {
  CString command;
  // A missing or unknown command name stops here with false, before anything runs.
  if (!QueryValue(address, u"doc", command) || FindJSCommand(command) == nullptr) return false;
  CString argument;
  CStringArray arguments;
  // No "args" gives the command no arguments, while "args=" gives it one empty string.
  if (QueryValue(address, u"args", argument)) arguments.Add(argument);
  RunJSCommandWithOutsideArguments(command, arguments);
  return true;
}

// The template properties menu command, through its parameter set.
void RunTemplatePropertiesCommand() {
  CStringArray arguments;
  arguments.Add(u"TLMenu_Modify_Templates_TemplateProperties");
  RunJSCommandWithOutsideArguments(u"TemplateParams", arguments);
}

// "name (root address)".
CString SiteLabel(const CSiteInfo& site) {
  CString label;
  label.Format(u"%s (%s)", site.m_SiteName.GetString(), site.GetRootURL().GetString());
  return label;
}

// OpenLink silently drops a link whose scheme is neither listed here nor one of its own.
bool OpensOutside(const CString& scheme) { return scheme == u"http" || scheme == u"https" || scheme == u"mailto"; }

}  // namespace

// Posting returns before the message is handled, and the message carries only zeros. Whatever the
// handler needs must therefore be stored in a member first, as connectURL_ and commandURI_ are.
void WorkspaceManager::PostToFrame(UINT message) {
  // A workspace whose window is going no longer answers for it.
  HWND window = FindWorkspaceWindow(this);
  if (window != nullptr && ::IsWindow(window)) ::PostMessageW(window, message, 0, 0);
}

void WorkspaceManager::OpenLink(const CString& address) {
  const CString scheme = SchemeOf(address);
  if (scheme == u"draft") {
    ActivateEditorView();
    // Raised only from 0, so another value already waiting is kept.
    if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = 1;
    // Drops the six characters of "draft:". The machine is given the address before the edit state
    // is requested.
    PointMachineAt(address.Mid(6));
    // The editor view was activated above, so the request need not do it again.
    RequestState(kWorkspaceEdit, false);
  } else if (scheme == u"qv") {
    OpenInternalPage(address);
  } else if (scheme == u"qvbrowse") {
    OpenQVBrowseLink(address);
  } else if (scheme == u"connect") {
    // An address without a scheme is judged as http but handed on unchanged. A missing opener
    // counts as a failure and shows the same message.
    OpenConnectLink(address);
  } else if (OpensOutside(scheme.IsEmpty() ? CString(u"http") : scheme)) {
    const auto open = GetWorkspaceNeighbours().openOutside;
    if (!open || !open(address))
      LocalizedMessageBox(scheme == u"mailto" ? u"workspace/error/no email client" : u"workspace/error/no browser",
                          MB_ICONSTOP);
  }
}

void WorkspaceManager::OpenQVBrowseLink(const CString& text) {
  if (text.Left(9) != u"qvbrowse:") return;
  // The nine characters of the prefix give way to http, so "qvbrowse:host/a.htm" opens page a.htm
  // on host.
  GoToURL(u"http://" + text.Mid(9), kWorkspaceBrowse, 1, 0);
}

void WorkspaceManager::OpenConnectLink(const CString& text) {
  connectURL_ = text;
  PostToFrame(kConnectMessage);
}

// Answers 1 when the page name is known and 0 when it is not, which lets OnBrowseLink try the
// remaining "qv:" links. Names are compared without case and without their query:
// "qv:createSite?x=1" matches createSite.
int WorkspaceManager::OpenInternalPage(const CString& address) {
  const CString name = address.Mid(3);
  const int query = name.Find(u'?');
  const CString page = query < 0 ? name : name.Left(query);
  if (page.CompareNoCase(u"welcome") == 0) {
    const CString start = FreshWelcomePage();
    // With no welcome page to show, the last site takes its place.
    GoToURL(start.IsEmpty() ? GetLastSiteURL() : start, kWorkspaceBrowse, 1, 0);
  } else if (page.CompareNoCase(u"tutorial") == 0) {
    GoToURL(GetTutorialWelcomeURL(), kWorkspaceBrowse, 1, 0);
  } else if (page.CompareNoCase(u"createSite") == 0) {
    PostToFrame(kCreateSiteMessage);
  } else if (page.CompareNoCase(u"templateProps") == 0) {
    PostToFrame(kTemplatePropertiesMessage);
  } else if (page.CompareNoCase(u"manage-sent-drafts") == 0) {
    PostToFrame(kWorkflowTrackingMessage);
  } else if (page.CompareNoCase(u"breaklock") == 0) {
    PostToFrame(kBreakLockMessage);
  } else if (page.CompareNoCase(u"runCommand") == 0) {
    // The whole address is kept, not just the page name, because RunCommandFromURL reads "doc" and
    // "args" from its query once the posted message arrives.
    commandURI_ = address;
    PostToFrame(kRunCommandMessage);
  } else {
    return 0;
  }
  return 1;
}

// Does the work of the messages PostToFrame queued, after the link that asked has returned. The
// answer is 1 when handled, and 0 for an unknown message or a command or lock break that did not
// succeed.
int WorkspaceManager::OnFrameCommand(UINT message) {
  const WorkspaceNeighbours& neighbours = GetWorkspaceNeighbours();
  switch (message) {
    case kCreateSiteMessage:
      // The welcome page's link runs the wizard over the page, which lists
      // the site once it is made.
      if (IsWelcomeURL(currentURL_) && neighbours.createSiteOverWelcomePage)
        neighbours.createSiteOverWelcomePage();
      else if (neighbours.createSite)
        neighbours.createSite();
      return 1;
    case kRunCommandMessage: return RunCommandFromURL(commandURI_) ? 1 : 0;
    case kTemplatePropertiesMessage: RunTemplatePropertiesCommand(); return 1;
    case kBreakLockMessage: return BreakLock() ? 1 : 0;
    case kConnectMessage:
      if (neighbours.importConnection) neighbours.importConnection(connectURL_);
      return 1;
    default: return 0;
  }
}

void WorkspaceManager::OnFrameMessage(UINT message, WPARAM, LPARAM) { OnFrameCommand(message); }

bool WorkspaceManager::ShowPageInfo() {
  CSites& sites = CSites::Get();
  int index = -1;
  // The index of the page's own site is needed below to leave that site out of its own overlap
  // list.
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(currentURL_, &index);
  CString sitePart;
  CString overlaps;
  if (site == nullptr) {
    GetLocalizedString(sitePart, u"workspace/page info/not in site");
  } else {
    sitePart = SiteLabel(*site);
    const QVVerIR::URI root(pl::ToUtf8(site->GetRootURL().View()));
    int listed = 0;
    for (int i = 0; i < sites.GetCount(); ++i) {
      const CSiteInfo* other = sites.GetAt(i);
      // A relation of 0 counts as no overlap; any other value lists the site.
      if (i == index || other == nullptr ||
          root.GetRelation(QVVerIR::URI(pl::ToUtf8(other->GetRootURL().View())), true) == 0)
        continue;
      // The number counts listed sites, not positions: if only the third and fifth sites overlap,
      // they show as 1 and 2.
      overlaps.AppendFormat(u"\n%d. ", ++listed);
      overlaps += SiteLabel(*other);
    }
    if (listed == 0) {
      CString none;
      overlaps = u" " + GetLocalizedString(none, u"workspace/page info/no overlapping sites");
    }
  }
  CString siteLabel;
  CString text =
      u"URL: " + currentURL_ + u"\n" + GetLocalizedString(siteLabel, u"workspace/page info/site label") + sitePart;
  // Still empty only when the page is in no site, as otherwise either the sites or the "none" text
  // were added.
  if (!overlaps.IsEmpty()) text += u"\n\nOverlapping sites:" + overlaps;
  text += u"\n\nAll defined sites:\n";
  for (int i = 0; i < sites.GetCount(); ++i)
    if (const CSiteInfo* each = sites.GetAt(i)) text += u"\n   " + SiteLabel(*each);
  AfxMessageBox(text, MB_OK, 0);
  return true;
}

int WorkspaceManager::OnBrowserNotice(TLBrowser* browser, long notice) {
  CString address;
  switch (notice) {
    case kTitleShown: {
      browser->GetURL(address);
      const CString offline = OfflinePageURL();
      // The program's own pages and the InBox state leave the last browsed title standing; the
      // announcement below goes out either way.
      if (address != FormatProgramPath() && !(!offline.IsEmpty() && URLsEqual(address, offline)) &&
          !URLsEqual(address, GetExternalEditPageURL()) && state_ != kWorkspaceInBox)
        browser->GetTitle(browseTitle_);
      StateChangeMsg message;
      message.state = state_;
      message.pageAddress = currentURL_;
      message.draftSentToMe = IsUserRecipient(currentURL_);
      // Marks the announcement as one about the title, unlike the full one BroadcastStateChange
      // sends.
      message.browseTitleOnly = true;
      AnnounceState(message);
      return 0;
    }
    // A 0 from the check means the link was refused or handled elsewhere, so the browser is told
    // to stop.
    case kBeforeNavigate: return SyncStateFromBrowser() == 0 ? RefuseAnswer : 0;
    case kNavigateComplete: {
      browser->GetURL(address);
      lastStatusCode_ = browser->GetHTTPStatus();
      const CString scheme = SchemeOf(address);
      const CString offline = OfflinePageURL();
      const bool offlinePage = !IsWorkingOnline() && !offline.IsEmpty() && address.CompareNoCase(offline) == 0;
      // The workspace follows the browser to the page reached, except while editing, where a late
      // browser arrival would move it off the edited page. The offline and placeholder pages stand
      // in for another address and must not replace it.
      if (scheme != u"mailto" && scheme != u"javascript" && !offlinePage && state_ != kWorkspaceEdit &&
          address != FormatProgramPath() && !URLsEqual(address, GetPlaceholderPageURL()))
        PointMachineAt(address);
      if (reloadPending_) {
        // Cleared before the refresh, so that a completion it causes does not refresh again.
        reloadPending_ = false;
        browser->Refresh();
      }
      // The draft just opened for a program outside this one: the pane
      // says so instead of showing the page.
      if (draftOpened_ && !IsEditablePage(currentURL_, true)) {
        CString query, fragment, draftAddress;
        GetDraftFileURL(CZSiteManager::StripQueryAndFragment(currentURL_, query, fragment), kStateDraft, draftAddress);
        ShowExternalEditPage(draftAddress);
      }
      // Cleared on every completion, so the mark cannot carry over to a later page.
      draftOpened_ = false;
      return 0;
    }
    case kDocumentComplete: OnDocumentComplete(*browser); return 0;
    default: return 0;
  }
}

// Answers 1 to let the navigation go on and 0 to stop it. A page the workspace cannot show is
// never left to the browser: the state machine is pointed at it instead.
int WorkspaceManager::SyncStateFromBrowser() {
  if (browser_ == nullptr) return 1;
  CString address;
  browser_->GetNavigatingURL(address);
  const int check = OnBrowseLink(address);
  // After a refusal OnBrowseLink may have sent the workspace elsewhere, so the machine's address
  // is judged rather than the refused one.
  const CString followed = check != 0 ? address : fileStateManager_->GetURL(true, true);
  if (!IsWorkspacePage(followed)) {
    PointMachineAt(followed);
    return 0;
  }
  return check;
}

CString WorkspaceManager::GetRealURLForFriendlyURL(const CString& address) {
  // The names are loaded once, by whichever direction of the translation is asked first.
  if (!friendlyNamesLoaded_) {
    friendlyNames_ = LoadProgramPageNames();
    friendlyNamesLoaded_ = true;
  }
  CString tutorialSiteURL;
  if (const auto tutorial = GetWorkspaceNeighbours().tutorialSite)
    if (const CSiteInfo* site = tutorial()) tutorialSiteURL = site->GetRootURL();
  return RealURLForFriendlyURL(address, friendlyNames_, tutorialSiteURL);
}

CString WorkspaceManager::GetFriendlyURLForRealURL(const CString& address) {
  if (!friendlyNamesLoaded_) {
    friendlyNames_ = LoadProgramPageNames();
    friendlyNamesLoaded_ = true;
  }
  // The placeholder stands in for the current page, so that page's address is given.
  if (URLsEqual(address, GetPlaceholderPageURL())) return currentURL_;
  CString tutorialSiteURL;
  if (const auto tutorial = GetWorkspaceNeighbours().tutorialSite)
    if (const CSiteInfo* site = tutorial()) tutorialSiteURL = site->GetRootURL();
  return FriendlyURLForRealURL(address, friendlyNames_, tutorialSiteURL);
}

// A site still being set up is entered at its start page, which the
// browser may then show.
CString WorkspaceManager::PendingSiteStart(const CString& address) {
  const auto pending = GetWorkspaceNeighbours().pendingNewSite;
  const CSiteInfo* site = pending ? pending() : nullptr;
  const CString root = site ? site->GetRootURL() : CString();
  if (root.IsEmpty() || address.GetLength() < root.GetLength() ||
      address.Left(root.GetLength()).CompareNoCase(root) != 0)
    return CString();
  // The name is joined directly, so the root must end in a slash.
  const CString start = root + u"index.htm";
  // The start page itself gives an empty answer; otherwise OnBrowseLink would redirect it to
  // itself without end.
  return URLsEqual(address, start) ? CString() : start;
}

// Answers 1 when the browser may follow the link and 0 when it was handled here or dropped. The
// order matters: command links return before anything touches the page being left, and site pages
// are judged last.
int WorkspaceManager::OnBrowseLink(const CString& requested) {
  if (browser_ == nullptr) return 1;
  const CString address = GetRealURLForFriendlyURL(requested);
  // The page the link is on: only the program's own pages may run the
  // program's commands.
  CString source;
  browser_->GetURL(source);
  const bool fromProgramPage = source.IsEmpty() || IsProgramPage(source);
  if (IsDraftsPage(address)) {
    CString refresh;
    if (QueryValue(address, u"refresh", refresh) && refresh.CompareNoCase(u"true") == 0) {
      ShowDraftsPage();
      return 0;
    }
    // The page is built before the browser is let through to it; with "refresh=true"
    // ShowDraftsPage takes over instead.
    BuildDraftsPage();
  } else if (IsWelcomeURL(address)) {
    FreshWelcomePage();
  }
  const CString scheme = SchemeOf(address);
  if (scheme == u"qv" || scheme == u"qvbrowse" || scheme == u"connect" || IsInternalMessageURL(address)) {
    // From a page that is not the program's own, these links end here without effect.
    if (!fromProgramPage) return 0;
    if (scheme == u"qv") {
      if (OpenInternalPage(address)) return 0;
      // Only the first twelve characters are compared, so text may follow the name.
      if (address.Left(12) == u"qv:launchapp") return LaunchAppLink();
      if (address == u"qv:editwithquillory") return OpenImageParentDraft();
      return 1;
    }
    if (scheme == u"qvbrowse") {
      OpenQVBrowseLink(address);
      return 0;
    }
    if (scheme == u"connect") {
      OpenConnectLink(address);
      return 0;
    }
    if (address.Left(20) == u"qvinternal:dontshow=") {
      // The link says "don't show" and the setting says "show", so the value is reversed: "true"
      // stores false, anything else stores true.
      pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZWelcomePage", address.Mid(20) != u"true");
      return 0;
    }
  }
  if (const CString start = PendingSiteStart(address); !start.IsEmpty()) {
    GoToURL(start, kWorkspaceBrowse, 0, 0);
    return 0;
  }
  // Done only once the command links have returned, as those leave the shown document in place.
  ReleaseOfficeDocumentLeft();
  if (CString slide; GetPresentationSlideURL(fileStateManager_->GetURL(true, true), address, slide)) {
    GoToURL(slide, kWorkspaceBrowse, 0, 0);
    return 0;
  }
  if (!IsWorkingOnline()) {
    const CString offline = OfflinePageURL();
    // The offline page must pass, or the redirect below would be redirected again.
    if ((!offline.IsEmpty() && URLsEqual(address, offline)) || IsInfoPage(address)) return 1;
    if (!offline.IsEmpty()) GoToURL(offline, kWorkspaceBrowse, 0, 0);
    return 0;
  }
  if (scheme == u"mailto" || scheme == u"javascript") return 1;
  if (scheme == u"res") return 0;
  // The window's page, not the browser's address: a script's navigation
  // gives the browser its new address before the link is judged.
  if (IsDraftsPage(currentURL_))
    if (const int answer = OnDraftsPageLink(address); answer != kNotDraftLink) return answer;
  // Reached also from the drafts page when OnDraftsPageLink finds no draft behind the link.
  return OnSitePageLink(address);
}
