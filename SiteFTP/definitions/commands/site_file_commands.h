// The program-wide site operations named by a local file path: locating a
// file in the site views, get, put, check-in, check-out and undoing it,
// the cloaking queries and commands, permissions, whether to define or
// edit a site first, and the site views' selection. Path commands answer 0
// or the number of the message they showed; they never throw.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Numbered messages of the path commands, each formatted with the file
// name.
constexpr int kMessageNoSite = 7179;
constexpr int kMessageSeveralSites = 7068;
constexpr int kMessageNotInLocalView = 7157;
constexpr int kMessageNotInRemoteView = 7158;
constexpr int kMessageNotOnServer = 7058;
constexpr int kMessageTransferFailed = 7173;

// Operation kinds of TryDefineOrEditSite.
enum SiteOperationKind : int {
  kSiteOpFileTransfer = 0,
  kSiteOpFileTransferLocking = 1,
  kSiteOpSetAsHomePage = 2,
  kSiteOpCheckLinks = 3,
  kSiteOpCloaking = 4,
  kSiteOpLocateInRemote = 5,
  kSiteOpDesignNotes = 6,
  kSiteOpTemplates = 7,
  kSiteOpAddFavorites = 8,
};

class SiteFileCommands {
 public:
  static SiteFileCommands& Get();

  // Freezes the site map's picture while site data is reloaded.
  void SuspendSiteViews();
  void ResumeSiteViews(bool redraw);
  // Number 0 shows nothing.
  static void ShowFileMessage(const CString& path, int number);

  // Without a site the current one is meant, of which there is none.
  bool IsCloakedByFolder(const CString& path, const CSiteInfo* site) const;
  bool IsCloakedByExtension(const CString& path, const CSiteInfo* site) const;
  // These work on the current site: they find none and change nothing.
  void SetCloakingEnabled(bool enabled);
  bool UncloakAll();
  bool Cloak(const CString& path);
  bool Uncloak(const CString& path);
  int SetPermissions(const CString& path, int permissions);

  int LocateInLocalFiles(const CString& path);
  int LocateInRemoteFiles(const CString& path);
  // Each runs on the site whose local root holds the path.
  int GetFile(const CString& path);
  int TransferDocument(const CString& path);
  int CheckInFile(const CString& path);
  int CheckOutFile(const CString& path);
  int UndoCheckOutFile(const CString& path);

  // The paths the local view took as saved go to accepted.
  void NotifyLocalFilesSaved(const std::vector<CString>& paths, std::vector<CString>& accepted, int value,
                             bool clearReadOnly, bool alternate);
  void SelectInSiteFileView(const CString& path);
  void SetSiteSelection(const std::vector<CString>& paths);
  void ResetSiteMapView(int first, int second);
  static bool IsSiteBarMode2();

  bool m_SiteMapFrozen = false;
};

// Whether the user was asked to define or edit a site before the
// operation can run (whatever the answer).
bool TryDefineOrEditSite(int kind);
// The kind a script names ("file transfer", ..., any case); -1 for none.
int SiteOperationKindFromName(const CString& name);
// The selection of whichever site view holds the focus.
void GetFocusedSiteViewSelection(std::vector<CString>& paths);
// The path's components joined with "/", ":" in a component becoming "|".
CString PathToURLPathString(const CString& path);
// Whether a document put started from a path command is running.
bool IsDocumentPutRunning();
