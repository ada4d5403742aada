// Puts the keyboard focus back after a command or extension script: the
// part of the main window that held it is remembered before the script, the
// script's document view may be brought forward while it runs, and the
// focus and the floating panels' state are restored afterwards.
#pragma once

#include "platform/base/strings/cstring.h"

class CFrameWnd;
class CWnd;
class CorvelDoc;
class LazyPtrArray;

// What focus restoring needs of the main window, its frames and views and
// the floating panels; installed by their owners (neutral answers: none,
// false, nothing).
struct FocusRestorerServices {
  // The detailed name of the part of the main window with the focus, panel
  // names included ("html", "textView", ...).
  CString (*focusAreaName)() = nullptr;
  // The active document frame, and the list of pointers it nulls when it is
  // destroyed.
  CFrameWnd* (*activeDocumentFrame)() = nullptr;
  LazyPtrArray* (*frameWatchers)(CFrameWnd* frame) = nullptr;
  // The frame of the focused window.
  CFrameWnd* (*focusedFrame)() = nullptr;
  // The document of the active frame's document view.
  CorvelDoc* (*activeFrameDocument)() = nullptr;
  // Whether the document can only be shown as source.
  bool (*isSourceOnly)(CorvelDoc* doc) = nullptr;
  // The document's first editing view.
  CWnd* (*firstEditingView)(CorvelDoc* doc) = nullptr;
  // Gives the view the focus; makes it the frame's active view when it lies
  // inside that frame.
  void (*focusView)(CWnd* view) = nullptr;
  void (*activateViewInFrame)(CFrameWnd* frame, CWnd* view) = nullptr;
  void (*focusFrame)(CFrameWnd* frame) = nullptr;
  // The floating panels' update lock, raised and lowered, and their
  // disabled state.
  void (*lockPanelUpdates)(bool lock) = nullptr;
  void (*setPanelsDisabled)(int disabled, int reason) = nullptr;
};
FocusRestorerServices& GetFocusRestorerServices();

class JSFocusRestorer {
 public:
  JSFocusRestorer();
  virtual ~JSFocusRestorer();
  JSFocusRestorer(const JSFocusRestorer&) = delete;
  JSFocusRestorer& operator=(const JSFocusRestorer&) = delete;

  // Before the script.
  void SaveFocus();
  // When the script needs its document's view; onRequest marks that the
  // script asked for it.
  void ActivateScriptDocument(bool onRequest);
  // After the script.
  void RestoreFocus();

  bool WasActivated() const { return activated_; }
  bool WasActivatedOnRequest() const { return activatedOnRequest_; }
  static int LiveCount();

 private:
  void LinkFrame(CFrameWnd* frame);
  void DetachFrame();
  bool SavedInEditingView() const;

  CString savedFocusName_;
  CFrameWnd* frame_ = nullptr;  // nulled by the frame when it is destroyed
  LazyPtrArray* frameWatchers_ = nullptr;
  bool activated_ = false;
  bool activatedOnRequest_ = false;
  bool sourceOnly_ = false;
};
