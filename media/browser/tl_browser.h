// TLBrowser: the one browser behind every embedded web view. It keeps the
// texts, busy state and progress of what it shows and a list of listeners,
// and points to the view window that does the showing. Listeners hear the
// numbered BrowserNotification values, newest listener first; the first
// non-zero answer ends a broadcast, and an answer of 2 to a before-navigate
// or new-window notification refuses it. Made by type (CreateTLBrowser).
#pragma once

#include <memory>

#include "foundation/support/listener.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC;
class CPtrList;
class CStringArray;
class CView;
class CWnd;
class TLBrowser;
struct CCreateContext;

// The values broadcast to a browser's listeners.
enum BrowserNotification : long {
  StatusTextChanged = 0,
  BusyChanged = 1,
  ProgressChanged = 2,
  TitleChanged = 3,
  CommandStateChanged = 5,
  FocusGained = 7,
  BeforeNavigate = 8,
  NewWindow = 9,
  NavigateComplete = 10,
  DocumentComplete = 11,
  WentBack = 12,
  WentForward = 13,
};

// A listener's answer that refuses a navigation or a new window.
inline constexpr int RefuseAnswer = 2;

// The browser commands whose state IsCommandEnabled answers.
enum BrowserCommand : int {
  kBrowserCut = 1,
  kBrowserCopy = 2,
  kBrowserPaste = 3,
  kBrowserClear = 4,
  kBrowserSelectAll = 5,
  kBrowserFind = 6,
  kBrowserUndo = 7,
  kBrowserRedo = 8,
  kBrowserPrint = 9,
  kBrowserBack = 10,
  kBrowserForward = 11,
  kBrowserStop = 12,
  kBrowserRefresh = 13,
  kBrowserSetURL = 14,
};

using TLBrowserBroadcaster = Broadcaster<TLBrowser*, const long&>;
using TLBrowserListener = Listener<TLBrowser*, const long&>;

class TLBrowser {
 public:
  TLBrowser() = default;
  TLBrowser(const TLBrowser&) = delete;
  TLBrowser& operator=(const TLBrowser&) = delete;
  virtual ~TLBrowser() = default;

  // Outputs a browser does not know stay as the caller set them.
  virtual void GetSelection(long* start, long* end) = 0;
  virtual void SetSelection(long start, long end) = 0;
  virtual BOOL IsBusy() { return busy_; }
  virtual void GetURL(CString& url) = 0;
  virtual void GetProgress(long* progress, long* maximum);
  virtual void GetStatusText(CString& text) { text = statusText_; }
  virtual void GetSource(CString& text) = 0;
  virtual void GetCharset(CString& text) = 0;
  virtual void GetCodePage(int* codePage) = 0;
  virtual void GetTitle(CString& text) { text = title_; }
  virtual void GetExtraText(CString& text) { text = extraText_; }
  virtual int IsCommandEnabled(int /*command*/) { return 0; }
  virtual void GetNavigatingURL(CString& url) { url = navigatingURL_; }
  virtual void GetNewWindowURL(CString& url) { url = newWindowURL_; }
  virtual void GetCompletedURL(CString& url) { url = completedURL_; }
  virtual void SetCookie(const CString& /*url*/, const CString& /*name*/, const CString& /*data*/) {}

  virtual void NotifyStatusText() { Broadcast(StatusTextChanged); }
  virtual void SetBusy(BOOL busy);
  // FALSE when a listener refused the navigation (the new window).
  virtual BOOL NotifyBeforeNavigate(const CString& url);
  virtual BOOL NotifyNewWindow(const CString& url);
  virtual void NotifyProgress() { Broadcast(ProgressChanged); }
  virtual void NotifyTitle() { Broadcast(TitleChanged); }
  virtual void NotifyCommandState() { Broadcast(CommandStateChanged); }
  virtual void NotifyFocus() { Broadcast(FocusGained); }
  virtual void NotifyNavigateComplete() { Broadcast(NavigateComplete); }
  virtual int GetHTTPStatus() { return 200; }
  // A top-level document's address becomes the completed one.
  virtual void NotifyDocumentComplete(LPCWSTR url, BOOL topLevel);
  virtual void GoBack(BOOL /*notify*/) { Broadcast(WentBack); }
  virtual void GoForward(BOOL /*notify*/) { Broadcast(WentForward); }
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
  virtual void GoHome() = 0;
  virtual void Navigate(const CString& url, int flags) = 0;
  virtual void DeleteAll() = 0;
  virtual void SetSilent(BOOL silent) = 0;
  virtual int GetReadyState() = 0;
  // Renders the page into the rectangle of the device context.
  virtual BOOL DrawContent(CDC* dc, const RECT* rect) = 0;
  virtual BOOL IsFrameset() { return FALSE; }
  virtual BOOL HasFrameWithURL(const CString& /*url*/) { return FALSE; }
  // The frames of the shown page as FrameContent entries appended to the
  // list (the asker deletes them); text is not read.
  virtual BOOL GetFrames(CPtrList* /*list*/, CString /*text*/) { return FALSE; }
  // Loads the address into the frame of the list's entry at the position.
  virtual BOOL NavigateFrame(CPtrList* /*list*/, int /*position*/, const CString& /*url*/) { return FALSE; }
  // Boxes every listed frame (on) or takes the boxes off again.
  virtual BOOL HighlightFrames(CPtrList* /*list*/, BOOL /*on*/) { return FALSE; }
  // The entry at position a gets the strong box in colourA, the one at b the
  // plain box in colourB; a negative position is left alone.
  virtual BOOL MoveFrameHighlight(CPtrList* /*list*/, int /*a*/, int /*b*/, const CString& /*colourA*/,
                                  const CString& /*colourB*/) {
    return FALSE;
  }
  virtual void Print() {}
  virtual void PrintPreview() {}
  virtual void PageSetup() {}
  virtual CString GetDocumentType() { return CString(u"-1"); }
  // A command code for the Office document shown at the location (args for
  // the code that takes a path, result for the one that answers a text);
  // 0 when there is none.
  virtual int RunOfficeCommand(const CString& /*location*/, int /*code*/) { return 0; }
  virtual int RunOfficeCommandWithArgs(const CString& /*location*/, int /*code*/, const CStringArray& /*args*/) {
    return 0;
  }
  virtual int RunOfficeCommandForText(const CString& /*location*/, int /*code*/, CString& /*result*/) { return 0; }
  // Lets go of the Office document shown in place, before the pane leaves
  // it; nothing when none is shown.
  virtual void ReleaseOfficeDocument() {}
  virtual void SetView(CView* view) { view_ = view; }

  // Makes the view of the type (it must be the browser's own) as a child
  // window and attaches it; FALSE when the type has no view or the window
  // was not made. The view deletes itself with its window.
  BOOL CreateView(int type, DWORD style, const RECT& rect, CWnd* parent, UINT id, CCreateContext* context);
  // Whether the page's source holds a FRAMESET element.
  bool SourceHasFrameset();

  CView* GetView() const { return view_; }
  BOOL IsRestricted() const { return restricted_; }
  void SetRestricted(BOOL restricted) { restricted_ = restricted; }
  TLBrowserBroadcaster& Listeners() { return broadcaster_; }

 protected:
  int Broadcast(long value) { return broadcaster_.Broadcast(this, value); }
  // Expires when the browser is deleted: a listener may delete it during a
  // broadcast, after which the broadcasting call must not touch it.
  std::weak_ptr<const bool> LifeToken() const { return life_; }

  CView* view_ = nullptr;
  BOOL busy_ = FALSE;
  CString newWindowURL_;
  CString navigatingURL_;
  CString completedURL_;
  CString extraText_;
  CString statusText_;
  CString title_;
  long progress_ = -1;
  long progressMax_ = -1;

 private:
  // Announces url in the member for the length of one broadcast.
  BOOL AnnounceRefusable(CString& member, const CString& url, long value);

  TLBrowserBroadcaster broadcaster_;
  BOOL restricted_ = FALSE;
  std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

// Browser types: 0 the placeholder, 1 the page browser, 4 the movie browser.
inline constexpr int kPlaceholderBrowser = 0;
inline constexpr int kPageBrowser = 1;
inline constexpr int kVyrelBrowser = 4;

// Null for a type that has no browser yet.
TLBrowser* CreateTLBrowser(int type, int ignored, BOOL restricted);
// The browser, with its view when that could be made.
TLBrowser* CreateTLBrowserWithView(int type, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                                   CCreateContext* context, int ignored, BOOL restricted);
