// The built-in web browser of a document window as scripts drive it: its
// address, status, source, selection and progress, its commands, and
// navigation. The embedded browser implements it; the script layer only
// holds and calls it.
#pragma once

#include "platform/base/strings/cstring.h"

class CWnd;

// Commands whose state scripts ask for (0: a name the browser knows no
// command for).
enum class BrowserCommand : int {
  kNone = 0,
  kCut = 1,
  kCopy = 2,
  kPaste = 3,
  kClear = 4,
  kSelectAll = 5,
  kFind = 6,
  kUndo = 7,
  kRedo = 8,
  kPrint = 9,
  kBack = 10,
  kForward = 11,
  kStop = 12,
  kRefresh = 13,
  kSetURL = 14,
};

class TLBrowser {
 public:
  virtual ~TLBrowser() = default;
  // Values the browser does not know stay as the caller preset them.
  virtual void GetSelection(long& start, long& end) = 0;
  virtual void SetSelection(long start, long end) = 0;
  virtual bool IsPageBusy() = 0;
  virtual CString GetURL() = 0;
  virtual void GetDownloadProgress(long& progress, long& maximum) = 0;
  virtual CString GetStatusText() = 0;
  virtual CString GetSource() = 0;
  virtual bool IsCommandEnabled(BrowserCommand command) = 0;
  virtual void GoBack(int steps) = 0;
  virtual void GoForward(int steps) = 0;
  virtual void StopLoading() = 0;
  virtual void Refresh() = 0;
  virtual void GoHome() = 0;
  virtual void GoToAddress(const CString& address, int flags) = 0;
  // The browser's window (null: none shown).
  virtual CWnd* Window() = 0;
};
