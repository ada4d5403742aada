/*
 * Relays edits, disk changes and the closing of one view to its owner's callback. The constructor
 * hooks up a document listener, a file watch and a view-closed callback, and the destructor undoes
 * each that took hold. Watchers with a file watch share one list and one thread timer, which runs
 * while the list is not empty. Access to the page document goes through the installable services,
 * whose empty slots are tested before use.
 */
#include "engine/model/documents/doc_watcher.h"

#include <algorithm>
#include <vector>

#include "engine/model/documents/doc_watcher_services.h"
#include "engine/model/documents/file_change_watch.h"
#include "platform/win/windows/window.h"

namespace {

// The watchers whose files are watched, and the thread timer that looks at
// them.
std::vector<DocWatcher*>& DiskWatchers() {
  static std::vector<DocWatcher*> watchers;
  return watchers;
}

UINT_PTR diskTimer = 0;

bool IsDiskWatcher(DocWatcher* watcher) {
  const auto& all = DiskWatchers();
  return std::find(all.begin(), all.end(), watcher) != all.end();
}

void CALLBACK LookAtDisk(HWND, UINT, UINT_PTR, DWORD) {
  // A callback may delete watchers, itself included.
  const std::vector<DocWatcher*> snapshot = DiskWatchers();
  for (DocWatcher* watcher : snapshot) {
    // The pointer is looked up in the live list before it is used, because an earlier callback in
    // this loop may have deleted that watcher.
    if (IsDiskWatcher(watcher)) watcher->CheckDisk();
  }
}

void AddDiskWatcher(DocWatcher* watcher) {
  DiskWatchers().push_back(watcher);
  // With no window given, the timer belongs to the calling thread, whose message loop has to
  // dispatch it.
  if (!diskTimer) diskTimer = SetTimer(nullptr, 0, kDocWatcherDiskInterval, &LookAtDisk);
}

void RemoveDiskWatcher(DocWatcher* watcher) {
  auto& all = DiskWatchers();
  all.erase(std::remove(all.begin(), all.end(), watcher), all.end());
  if (all.empty() && diskTimer) {
    KillTimer(nullptr, diskTimer);
    diskTimer = 0;
  }
}

}  // namespace

DocWatcherServices& GetDocWatcherServices() {
  static DocWatcherServices services;
  return services;
}

DocWatcher::DocWatcher(CView* view, DocWatcherCallback callback, DWORD_PTR ownerData)
    : view_(view), callback_(callback), ownerData_(ownerData), viewClosed_(this, &DocWatcher::OnViewClosed) {
  const DocWatcherServices& services = GetDocWatcherServices();
  document_ = view && services.viewPageDocument ? services.viewPageDocument(view) : nullptr;
  if (document_ &&
      (!services.addDocumentListener || services.addDocumentListener(document_, this, 0, listenerCookie_) < 0)) {
    // Forgetting the document keeps the destructor from removing a cookie that was never given,
    // and also skips the file watch.
    document_ = nullptr;
  }
  if (document_ && services.documentPathName) {
    disk_ = FileChangeWatch::Open(services.documentPathName(document_));
    if (disk_) AddDiskWatcher(this);
  }
  // Registered even without a document, so the owner still learns of the closing.
  AddViewClosedCallback(&viewClosed_, this);
}

DocWatcher::~DocWatcher() {
  RemoveViewClosedCallback(&viewClosed_);
  if (disk_) RemoveDiskWatcher(this);
  if (document_) {
    if (auto remove = GetDocWatcherServices().removeDocumentListener) remove(document_, listenerCookie_);
  }
  document_ = nullptr;
  view_ = nullptr;
}

int DocWatcher::Forward(DocWatchEvent::Kind kind, const RunRange* range, int opcode) {
  DocWatchEvent event;
  event.kind = kind;
  event.range = range;
  event.opcode = opcode;
  return callback_ ? callback_(ownerData_, view_, 0, event) : 0;
}

// The callback's answer is dropped; the document is told 0 whatever the owner returns.
int DocWatcher::OnRangeChanged(const RunRange& range, int opcode) {
  Forward(DocWatchEvent::kRangeChanged, &range, opcode);
  return 0;
}

int DocWatcher::OnRangeWillChange(const RunRange& range, int opcode) {
  Forward(DocWatchEvent::kRangeWillChange, &range, opcode);
  return 0;
}

bool DocWatcher::CheckDisk() {
  if (!disk_ || !disk_->TakeChange()) return false;
  // The callback may delete this watcher, so no member is touched after the call.
  Forward(DocWatchEvent::kFileChangedOnDisk, nullptr, 0);
  return true;
}

void DocWatcher::OnViewClosed(CView* view) {
  if (view != view_) return;
  const int letGo = callback_ ? callback_(ownerData_, view, 1, DocWatchEvent()) : 0;
  // Must stay last: the object is gone once the owner has answered non-zero.
  if (letGo) delete this;
}

bool IsBrowserViewOfMainFrame(HWND window) {
  const DocWatcherServices& services = GetDocWatcherServices();
  // Each slot is tested before its call, so a missing service gives false, as does a null or stale
  // window.
  return window && IsWindow(window) && services.parentFrameIsCorvelFrame && services.parentFrameIsCorvelFrame(window) &&
         services.isBrowserView && services.isBrowserView(window);
}
