// What the site file commands ask of the site window (its local and remote
// file views, its bar and its site map) and of the program's windows and
// open documents, reached through whoever installs them. Without an
// installed set there is no site window: nothing is selected, shown or
// refreshed.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// What a site file's saved-file notice carries. The result slots and the
// options belong to the transfer to the current site, which the site list
// never has: callers fill them, nothing reads them.
struct LocalFileSavedArgs {
  CString path;
  // Non-zero: the file is opened for editing after the checks.
  int edit = 0;
  int* transferResult = nullptr;
  int* transferCount = nullptr;
  // The yes-to-all answer slot; callers put 20001 there.
  int* choice = nullptr;
  int bringSiteWindowToFront = 0;
  int quietOnFailure = 0;
  int refreshOpenDocuments = 0;
};

// The answers to a saved-file notice.
constexpr int kLocalFileWritable = 0;
constexpr int kLocalFileNoticeCancelled = -1;
constexpr int kLocalFileNotWritable = -2;

// Which site view holds the keyboard focus.
enum class SiteViewFocus { kNone, kLocal, kRemote, kSiteMap };

class SiteViews {
 public:
  virtual ~SiteViews() = default;

  // The program's windows and documents.
  virtual void BringMainWindowToTop() {}
  // The open documents are compared with their files on disk and the
  // active document frame refreshed.
  virtual void ReloadChangedDocuments() {}
  // The open document of the path, when there is one, is read again from
  // disk and its views refreshed.
  virtual void ReloadOpenDocument(const CString& /*path*/) {}

  // The site window and its bar.
  virtual bool SiteWindowExists() { return false; }
  virtual bool IsSiteWindowVisible() { return false; }
  virtual void BringSiteWindowToTop() {}
  virtual void ShowSiteFilesPanel() {}
  virtual bool IsSiteWindowBusy() { return false; }
  virtual void SetSiteWindowBusy(bool /*busy*/) {}
  virtual void SetFileTreeRedraw(bool /*on*/) {}
  virtual bool ShowsTestingServerFiles() { return false; }
  // Switches the bar to the local view, the combined view, or the remote
  // view.
  virtual void ShowLocalView() {}
  virtual void ShowCombinedView() {}
  virtual void ShowRemoteView() {}

  // The file views.
  virtual bool SelectInLocalView(const CString& /*path*/) { return false; }
  virtual bool SelectInRemoteView(const CString& /*remotePath*/) { return false; }
  virtual void SelectInFileView(const CString& /*path*/) {}
  // Selects the paths in the local view (and the site map with inSiteMap),
  // the active view and focus window kept.
  virtual void SetLocalSelection(const std::vector<CString>& /*paths*/, bool /*inSiteMap*/) {}
  virtual SiteViewFocus FocusedView() { return SiteViewFocus::kNone; }
  virtual std::vector<CString> GetSelection(SiteViewFocus /*view*/) { return {}; }
  virtual void RememberLocalSelection() {}
  virtual void RestoreLocalSelection() {}
  // A site's file was saved or is about to be edited: one of the answers
  // above. Without the program nothing hears of it and the file counts as
  // not writable.
  virtual int OnLocalFileSaved(LocalFileSavedArgs /*args*/) { return kLocalFileNotWritable; }
  virtual void RefreshLocalItem(const CString& /*path*/) {}

  // The site map.
  virtual void ResetSiteMap() {}
  virtual void LayOutSiteMap(int /*pagesPerRow*/, int /*columnWidth*/, const CString& /*root*/) {}
  virtual void RefreshPagePane() {}
  virtual void DropSiteMapChild() {}
  virtual void MarkSiteWindowForRefresh() {}
  virtual void FreezeSiteMap() {}
  virtual void ThawSiteMap(bool /*redraw*/) {}
  virtual void DropPendingSiteMapLink() {}
  virtual void KeepSiteMapPicture() {}
};

// The installed set, or the neutral one; never null.
SiteViews& GetSiteViews();
// Null goes back to the neutral set; answers the one it replaces.
SiteViews* SetSiteViews(SiteViews* views);
