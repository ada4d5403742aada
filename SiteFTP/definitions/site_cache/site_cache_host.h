// What the site cache takes from the program around it: the site views it
// suspends while the cache changes, the status and link-update dialogs of
// the site windows, the open documents and the application's state. The
// program installs its host at start-up; until then the neutral answers
// stated beside each call apply (nothing open, no splash, memory enough,
// no site views, links never updated).
#pragma once

#include <memory>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CWnd;
class CorvelDoc;
class CView;
class SiteMgr;

// The status window a manager shows while it loads its cache; the site
// views install the window itself.
class SiteScanStatusWindow {
 public:
  virtual ~SiteScanStatusWindow() = default;
  // Modeless over the parent.
  virtual bool Create(CWnd* parent) = 0;
  virtual bool HasWindow() const = 0;
  virtual void SetTitle(const CString& title) = 0;
  virtual void SetStatusText(const CString& text) = 0;
  // Cancel and the text beside it.
  virtual void ShowCancelControls(bool show) = 0;
  virtual void BringToTop() = 0;
  // Pumps waiting messages, then answers whether the user cancelled.
  virtual bool PumpAndCheckCancel() = 0;
  virtual void Close() = 0;
};

// The site windows' update-links dialog as the cache drives it after files
// moved: it rewrites the links that led to the moved files.
class LinkUpdateRun {
 public:
  virtual ~LinkUpdateRun() = default;
  // False when there is nothing to show: no file links to a moved one, or
  // the user declined to bring the cache up to date first.
  virtual bool Prepare() = 0;
  // The asking form, modal: false when the user cancelled.
  virtual bool RunModal() = 0;
  // The silent form, modeless.
  virtual bool Create() = 0;
  // Builds the site cache from within the dialog; false on failure or cancel.
  virtual bool BuildCache() = 0;
  virtual bool RunUpdate() = 0;
  virtual void DestroyWindow() = 0;
};

// The preference "Update Links when file change".
enum class LinkUpdateMode { kNever = 0, kAsk = 1, kAlways = 2 };

class SiteCacheHost {
 public:
  virtual ~SiteCacheHost() = default;
  // The site windows stop drawing the cache while it changes; resume with
  // refresh redraws them.
  virtual void SuspendSiteViews() {}
  virtual void ResumeSiteViews(bool /*refresh*/) {}
  virtual std::unique_ptr<SiteScanStatusWindow> CreateStatusDialog() { return nullptr; }
  virtual std::unique_ptr<LinkUpdateRun> CreateUpdateDialog(SiteMgr& /*manager*/, const CStringArray& /*oldPaths*/,
                                                            const CStringArray& /*newPaths*/, bool /*ask*/) {
    return nullptr;
  }
  // The change-links dialog of the site, run modally.
  virtual void RunChangeLinksDialog(SiteMgr& /*manager*/) {}
  virtual LinkUpdateMode GetLinkUpdateMode() { return LinkUpdateMode::kNever; }
  // Physical memory and page file left below the application's threshold.
  virtual bool IsMemoryLow() { return false; }
  // The start-up splash shows; its text is set instead of a status dialog.
  virtual bool IsSplashShowing() { return false; }
  virtual void SetSplashText(const CString& /*text*/) {}
  // The open document of that local path; null when the page is not open.
  virtual CorvelDoc* FindOpenDocument(const CString& /*localPath*/) { return nullptr; }
  // An editing or frameset view of the document, whose changes a watcher
  // can follow; null when it has none.
  virtual CView* FindWatchableView(CorvelDoc* /*document*/) { return nullptr; }
  // A file of the site was rewritten behind the site window's back: it
  // lists its files again when next activated.
  virtual void MarkSiteFilesChanged() {}
  // The local paths of every open document.
  virtual void GetOpenDocumentPaths(CStringArray& /*paths*/) {}
};

SiteCacheHost& GetSiteCacheHost();
// Null puts the neutral host back. Answers the former one (null for the
// neutral host).
SiteCacheHost* SetSiteCacheHost(SiteCacheHost* host);
