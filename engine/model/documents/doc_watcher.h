// DocWatcher ties one editing or frameset view to an owner that handed the view's page
// to another process or window and waits for the result (the round trip to
// an image editor, for one): it forwards the document's change
// notifications, changes made to the page's file on disk, and the closing
// of the view to the owner's callback.
//
// Disk changes are looked for on a timer of the user-interface thread, so
// they reach the callback from the message loop like everything else; the
// changes found at one look are reported once.
#pragma once

#include <memory>

#include "engine/model/documents/view_closed_callbacks.h"
#include "engine/model/history/edit_listener.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CView;
class FileChangeWatch;

struct DocWatchEvent {
  enum Kind { kNone, kRangeChanged, kRangeWillChange, kFileChangedOnDisk };
  Kind kind = kNone;
  const RunRange* range = nullptr;  // the notification's range
  int opcode = 0;                   // the edit's opcode
};

// The owner's callback: closing is 1 when the view closes (with an empty
// event); a non-zero answer to the closing call lets the watcher delete
// itself, and the owner must not use it again.
using DocWatcherCallback = int (*)(DWORD_PTR ownerData, CView* view, int closing, const DocWatchEvent& event);

// How often disk changes are looked for, in milliseconds.
constexpr UINT kDocWatcherDiskInterval = 500;

class DocWatcher final : public EditListener {
 public:
  // Follows the view's page document (when it has one) and its file, and the
  // view's closing. Made with new; deleted by its owner or, on closing,
  // by itself.
  DocWatcher(CView* view, DocWatcherCallback callback, DWORD_PTR ownerData);
  ~DocWatcher() override;
  DocWatcher(const DocWatcher&) = delete;
  DocWatcher& operator=(const DocWatcher&) = delete;

  CView* View() const { return view_; }
  CorvelDoc* Document() const { return document_; }

  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  // Reports a change of the page's file found since the last look; true
  // when one was reported.
  bool CheckDisk();

 private:
  void OnViewClosed(CView* view);
  int Forward(DocWatchEvent::Kind kind, const RunRange* range, int opcode);

  CView* view_;
  DocWatcherCallback callback_;
  DWORD_PTR ownerData_;
  ViewClosedCBFor<DocWatcher> viewClosed_;
  CorvelDoc* document_ = nullptr;
  DWORD_PTR listenerCookie_ = 0;
  std::unique_ptr<FileChangeWatch> disk_;
};

// The window exists, its parent frame is the main editing frame's class and
// it is one of the browser views that frame embeds.
bool IsBrowserViewOfMainFrame(HWND window);
