/*
 * Carries out the file commands of the site window: transfers, check-in and check-out, locating
 * files, and freezing the site map. Most transfers go through RunTransfer, which finds the one
 * site holding the path, runs the operation on it and turns the result into a message number that
 * is both shown and returned, 0 meaning success. Windows are reached through GetSiteViews and
 * GetSitePrompts, sites through CSites. The flag for a frozen site map links SuspendSiteViews with
 * ResumeSiteViews, and putRunning tells other code that a document is being put.
 */
#include "SiteFTP/definitions/commands/site_file_commands.h"

#include "SiteFTP/definitions/checks/site_prompts.h"
#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/win/input/window_input.h"

namespace {

constexpr int kSitePagesPerRow = 200;
constexpr int kSiteColumnWidth = 125;

bool putRunning = false;

// The site whose local root holds the path, or the message that says why
// there is none to take.
struct SiteOfPath {
  CSiteInfo* site = nullptr;
  int message = 0;
};

// A path held by several sites is refused like one held by none, with a message of its own,
// because the command could not tell which server is meant.
SiteOfPath FindSiteOfPath(const CString& path) {
  int count = 0;
  const int index = CSites::Get().FindSiteIndexByLocalPath(path, &count);
  if (count == 0 || index < 0) return {nullptr, kMessageNoSite};
  if (count > 1) return {nullptr, kMessageSeveralSites};
  return {CSites::Get().GetAt(index), 0};
}

// Brings the main window to the top before the message box opens, and hands the message number
// back so that callers can return it directly.
int RefuseCommand(const CString& path, int message) {
  GetSiteViews().BringMainWindowToTop();
  SiteFileCommands::ShowFileMessage(path, message);
  return message;
}

// Reduces the many transfer results to three outcomes: success, a file the server does not list,
// and a general failure.
int TransferMessage(int result) {
  if (result == 0) return 0;
  return result == kFileNotListed ? kMessageNotOnServer : kMessageTransferFailed;
}

// The focus goes back to its window however a command ends.
class CommandFocusKeeper {
 public:
  CommandFocusKeeper() : focus_(GetFocus()) {}
  ~CommandFocusKeeper() {
    // GetFocus gives null when no window of this thread has the focus, and then there is nothing
    // to put back.
    if (focus_) SetFocus(focus_);
  }
  CommandFocusKeeper(const CommandFocusKeeper&) = delete;
  CommandFocusKeeper& operator=(const CommandFocusKeeper&) = delete;

 private:
  HWND focus_;
};

// Sets putRunning for its own scope, so early returns clear it too. It is a flag and not a count:
// the end of an inner mark would clear it for an outer one as well.
class PutMark {
 public:
  PutMark() { putRunning = true; }
  ~PutMark() { putRunning = false; }
  PutMark(const PutMark&) = delete;
  PutMark& operator=(const PutMark&) = delete;
};

// Runs one transfer of the path's site with the file tree's redrawing
// optionally off, then reports a failure.
template <typename Transfer>
int RunTransfer(const CString& path, bool quietTree, Transfer transfer) {
  // Declared first and so destroyed last: the focus returns after the message box at the end has
  // closed.
  const CommandFocusKeeper focus;
  const SiteOfPath found = FindSiteOfPath(path);
  if (!found.site) return RefuseCommand(path, found.message);
  // Each command asks about dependents once, as the file views' commands do.
  CSites::Get().BeginOperation();
  SiteViews& views = GetSiteViews();
  if (quietTree) views.SetFileTreeRedraw(false);
  const int result = transfer(*found.site);
  // Drawing is switched on again before the message box opens, so the tree is not left frozen
  // behind it.
  if (quietTree) views.SetFileTreeRedraw(true);
  views.BringMainWindowToTop();
  const int message = TransferMessage(result);
  // Called on success too, since ShowFileMessage shows nothing for 0.
  SiteFileCommands::ShowFileMessage(path, message);
  return message;
}

bool AskYes(const char16_t* key) {
  CString text;
  return AfxMessageBox(GetLocalizedString(text, key), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The site definition dialog, the local view's selection kept around it.
void EditSites(CSiteInfo* site) {
  SiteViews& views = GetSiteViews();
  views.RememberLocalSelection();
  GetSitePrompts().EditSites(site);
  views.RestoreLocalSelection();
}

// Asks with key about the first item, when there is one, and offers the
// definition of its site.
bool AskAboutItems(const std::vector<CString>& items, const char16_t* key) {
  // False means that no question was asked, which lets the caller go on to its next one. Once
  // asked the answer is true, even if the user says no.
  if (items.empty()) return false;
  if (AskYes(key)) {
    if (CSiteInfo* site = CSites::Get().FindSiteByLocalPath(items.front())) EditSites(site);
  }
  return true;
}

}  // namespace

SiteFileCommands& SiteFileCommands::Get() {
  static SiteFileCommands commands;
  return commands;
}

bool IsDocumentPutRunning() { return putRunning; }

void SiteFileCommands::ShowFileMessage(const CString& path, int number) {
  if (number == 0) return;
  CString text;
  // The message names the file without its folder: "C:\site\a.htm" gives "a.htm". Without a
  // backslash ReverseFind answers -1, and Mid(0) keeps the whole text.
  FormatNumberedString(text, number, path.Mid(path.ReverseFind(u'\\') + 1));
  AfxMessageBox(text, MB_OK);
}

bool SiteFileCommands::IsSiteBarMode2() { return CSites::Get().IsSiteBarMode2(); }

// Freezes the site views until ResumeSiteViews. It does nothing without a site window or when
// already frozen, so calls do not nest: one resume ends the freeze however many suspends came
// before.
void SiteFileCommands::SuspendSiteViews() {
  SiteViews& views = GetSiteViews();
  if (!views.SiteWindowExists() || m_SiteMapFrozen) return;
  m_SiteMapFrozen = true;
  views.RefreshPagePane();
  views.DropSiteMapChild();
  // Outside this mode the window is just marked for a later refresh; the steps below for the map
  // are left out.
  if (!IsSiteBarMode2()) {
    views.MarkSiteWindowForRefresh();
    return;
  }
  views.FreezeSiteMap();
  views.DropPendingSiteMapLink();
  views.KeepSiteMapPicture();
}

void SiteFileCommands::ResumeSiteViews(bool redraw) {
  // A resume without a suspend that took effect must not thaw or refresh anything.
  if (!m_SiteMapFrozen) return;
  m_SiteMapFrozen = false;
  SiteViews& views = GetSiteViews();
  views.ThawSiteMap(redraw);
  views.RefreshPagePane();
}

bool SiteFileCommands::IsCloakedByFolder(const CString& path, const CSiteInfo* site) const {
  if (path.IsEmpty()) return false;
  // Null stands for the current site here, while IsCloakedByExtension answers false for it.
  if (!site) site = CSites::Get().GetCurrentSite();
  return site && site->IsCloakedByFolder(path);
}

// Checks that the path lies under the site's local root, ignoring case, then asks the site about
// the part below the root in URL form.
bool SiteFileCommands::IsCloakedByExtension(const CString& path, const CSiteInfo* site) const {
  if (!site || path.IsEmpty()) return false;
  const CString& root = site->m_LocalDirectory;
  if (root.IsEmpty() || path.GetLength() < root.GetLength() || path.Left(root.GetLength()).CompareNoCase(root) != 0)
    return false;
  // Starts at the root's last character, a backslash when the root ends in one. With root
  // "C:\site\" and path "C:\site\img\a.psd", Mid(7) gives "\img\a.psd", which becomes "/img/a.psd"
  // and then "img/a.psd". The root itself ends up empty and answers false.
  CString relative = PathToURLPathString(path.Mid(root.GetLength() - 1));
  if (relative.Left(1) == u"/") relative = relative.Mid(1);
  return !relative.IsEmpty() && site->IsCloakedByExtension(relative);
}

void SiteFileCommands::SetCloakingEnabled(bool enabled) {
  if (CSiteInfo* site = CSites::Get().GetCurrentSite()) site->m_CloakingEnabled = enabled;
}

bool SiteFileCommands::UncloakAll() { return CSites::Get().GetCurrentSite() != nullptr; }

bool SiteFileCommands::Cloak(const CString&) { return CSites::Get().GetCurrentSite() != nullptr; }

bool SiteFileCommands::Uncloak(const CString&) { return CSites::Get().GetCurrentSite() != nullptr; }

int SiteFileCommands::SetPermissions(const CString&, int) {
  const CommandFocusKeeper focus;
  GetSiteViews().BringMainWindowToTop();
  return 0;
}

// Shows the local view, selects the file in it, and brings the window up after the selection has
// worked. A file that cannot be selected gives a message, though the view may have changed by
// then.
int SiteFileCommands::LocateInLocalFiles(const CString& path) {
  const SiteOfPath found = FindSiteOfPath(path);
  if (!found.site) return RefuseCommand(path, found.message);
  SiteViews& views = GetSiteViews();
  if (!views.ShowsTestingServerFiles()) {
    views.ShowLocalView();
  } else if (IsSiteBarMode2()) {
    views.ShowCombinedView();
  }
  if (!views.SelectInLocalView(path)) return RefuseCommand(path, kMessageNotInLocalView);
  if (views.IsSiteWindowVisible()) {
    views.BringSiteWindowToTop();
  } else {
    views.ShowSiteFilesPanel();
  }
  return 0;
}

int SiteFileCommands::LocateInRemoteFiles(const CString& path) {
  const SiteOfPath found = FindSiteOfPath(path);
  if (!found.site) return RefuseCommand(path, found.message);
  SiteViews& views = GetSiteViews();
  views.ShowRemoteView();
  CString remote;
  // A path with no counterpart on the server and one the remote view cannot select get the same
  // message.
  if (!found.site->LocalPathToRemotePath(path, remote) || !views.SelectInRemoteView(remote))
    return RefuseCommand(path, kMessageNotInRemoteView);
  if (views.IsSiteWindowVisible()) {
    views.BringSiteWindowToTop();
  } else {
    views.ShowSiteFilesPanel();
  }
  return 0;
}

int SiteFileCommands::GetFile(const CString& path) {
  return RunTransfer(path, true, [&](CSiteInfo& site) { return site.GetFile(path, false, true, false); });
}

int SiteFileCommands::TransferDocument(const CString& path) {
  // Lives through both ways below, so IsDocumentPutRunning is true during the transfer and while
  // its message is shown.
  const PutMark running;
  // A server configuration's file goes up through it, whatever site
  // roots hold it besides.
  CSiteInfo* own = CSites::Get().FindSiteByLocalPath(path);
  // Going round RunTransfer avoids FindSiteOfPath, which would refuse a path that several sites
  // hold.
  if (own && own->m_ServerConfiguration) {
    const CommandFocusKeeper focus;
    const int message = TransferMessage(own->PutFile(path, 0));
    ShowFileMessage(path, message);
    return message;
  }
  return RunTransfer(path, false, [&](CSiteInfo& site) { return site.PutFile(path, 0); });
}

int SiteFileCommands::CheckInFile(const CString& path) {
  return RunTransfer(path, false, [&](CSiteInfo& site) { return site.CheckInFile(path); });
}

int SiteFileCommands::CheckOutFile(const CString& path) {
  return RunTransfer(path, true, [&](CSiteInfo& site) {
    const int result = site.CheckOutFile(path, true, false);
    // A failed check-out leaves the local copy editable.
    if (result != 0) {
      const DWORD attributes = GetFileAttributesW(path);
      // INVALID_FILE_ATTRIBUTES has all bits set and would pass for read-only, so it is ruled out
      // first.
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    return result;
  });
}

int SiteFileCommands::UndoCheckOutFile(const CString& path) {
  return RunTransfer(path, false, [&](CSiteInfo& site) {
    const int result = site.UndoCheckOut(path, false, true);
    // Runs whatever the result, and before RunTransfer shows a message about a failure.
    GetSiteViews().ReloadOpenDocument(path);
    return result;
  });
}

// Reports the saved files to the site views one by one and collects in accepted those answered as
// writable. The earlier contents of accepted are dropped.
void SiteFileCommands::NotifyLocalFilesSaved(const std::vector<CString>& paths, std::vector<CString>& accepted,
                                             int value, bool clearReadOnly, bool alternate) {
  accepted.clear();
  SiteViews& views = GetSiteViews();
  for (const CString& path : paths) {
    // Set afresh for each path, so a choice made for one file does not carry over to the next. The
    // notice points at this local variable, which lasts only for the current round.
    int choice = 20001;
    LocalFileSavedArgs notice;
    notice.path = path;
    notice.choice = &choice;
    notice.bringSiteWindowToFront = 1;
    notice.quietOnFailure = alternate ? 20001 : 1;
    notice.refreshOpenDocuments = value;
    if (views.OnLocalFileSaved(notice) == kLocalFileWritable) accepted.push_back(path);
    // The read-only mark is cleared for paths that were not accepted as well.
    if (!clearReadOnly) continue;
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) continue;
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    // Reached only for a file whose read-only mark was set, as the checks above skip the others.
    views.RefreshLocalItem(path);
  }
}

void SiteFileCommands::SelectInSiteFileView(const CString& path) { GetSiteViews().SelectInFileView(path); }

void SiteFileCommands::SetSiteSelection(const std::vector<CString>& paths) {
  GetSiteViews().SetLocalSelection(paths, IsSiteBarMode2());
}

void SiteFileCommands::ResetSiteMapView(int, int) {
  SiteViews& views = GetSiteViews();
  if (!views.SiteWindowExists()) return;
  if (!IsSiteBarMode2()) {
    views.ResetSiteMap();
    return;
  }
  views.LayOutSiteMap(kSitePagesPerRow, kSiteColumnWidth, CString());
  views.SetSiteWindowBusy(false);
}

void GetFocusedSiteViewSelection(std::vector<CString>& paths) {
  paths = GetSiteViews().GetSelection(GetSiteViews().FocusedView());
}

// Turns backslashes into slashes and colons into bars: "C:\site\a.htm" becomes "C|/site/a.htm". A
// backslash at the end leaves a slash at the end, and an empty path stays empty.
CString PathToURLPathString(const CString& path) {
  CString joined;
  int start = 0;
  for (;;) {
    const int end = path.Find(u'\\', start);
    CString component = end < 0 ? path.Mid(start) : path.Mid(start, end - start);
    component.Replace(u":", u"|");
    joined += component;
    if (end < 0) break;
    joined += u"/";
    start = end + 1;
  }
  return joined;
}

// The position in the table is the number answered, so moving an entry changes the kind its name
// stands for. Case does not matter: "Check Links" gives 3, an unknown name -1.
int SiteOperationKindFromName(const CString& name) {
  static constexpr const char16_t* kNames[] = {
      u"file transfer",    u"file transfer locking", u"set as home page", u"check links",   u"cloaking",
      u"locate in remote", u"design notes",          u"templates",        u"add favorites",
  };
  for (int kind = 0; kind < static_cast<int>(std::size(kNames)); ++kind)
    if (name.CompareNoCase(kNames[kind]) == 0) return kind;
  return -1;
}

// Checks whether the selected local files have what an operation of this kind needs and, if not,
// offers the site dialog. True means that a question was put, whatever the user answered; false
// means that nothing was found missing.
bool TryDefineOrEditSite(int kind) {
  SiteViews& views = GetSiteViews();
  const bool busy = views.IsSiteWindowBusy();
  // The busy state is lifted while questions and dialogs may be open, and put back before
  // returning if it was set.
  if (busy) views.SetSiteWindowBusy(false);
  CSites& sites = CSites::Get();
  const std::vector<CString> selection = views.GetSelection(SiteViewFocus::kLocal);
  std::vector<CString> withoutSite, withoutRemote, withoutCheckIn;
  for (const CString& item : selection) {
    const CSiteInfo* site = sites.FindSiteByLocalPath(item);
    if (!site) {
      withoutSite.push_back(item);
    } else {
      // These two are independent, so one item can land in both lists.
      if (!site->IsRemoteDefined()) withoutRemote.push_back(item);
      if (!site->m_RemoteAccess.m_EnableCheckInOut) withoutCheckIn.push_back(item);
    }
  }
  bool asked = true;
  const bool needsCurrentSite = kind == kSiteOpDesignNotes || kind == kSiteOpTemplates;
  // A missing site comes before the other questions, as remote access and check-in are settings of
  // a site. Null opens the dialog on a new one.
  if ((needsCurrentSite && !sites.GetCurrentSite()) || !withoutSite.empty()) {
    if (AskYes(u"site/defineoredit/site")) EditSites(nullptr);
  } else if (kind == kSiteOpFileTransfer || kind == kSiteOpFileTransferLocking || kind == kSiteOpLocateInRemote) {
    // The question about check-in follows only when no item lacks a remote definition, and only
    // for transfers with locking. One call thus asks one question at most.
    if (!AskAboutItems(withoutRemote, u"site/defineoredit/remote")) {
      asked = kind == kSiteOpFileTransferLocking && AskAboutItems(withoutCheckIn, u"site/defineoredit/checkin");
    }
  } else {
    asked = false;
  }
  if (busy) views.SetSiteWindowBusy(true);
  return asked;
}
