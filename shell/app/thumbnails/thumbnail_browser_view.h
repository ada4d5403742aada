// A small window showing a web address as a reduced picture: the page is
// loaded into a hidden browser three times the window's size and shrunk
// into it; an address that is no page shows its file type's icon. Page
// pickers make one as a child control; a hidden one prints, previews or
// sets up the page of a draft.
#pragma once

#include <memory>

#include "platform/afx/wnd.h"
#include "shell/app/frames/document/frame_browser.h"

inline constexpr UINT kThumbnailBrowserId = 0xE900;
inline constexpr int kThumbnailBrowserScale = 3;

class ThumbnailBrowserView : public CWnd, public Listener<FrameBrowser*, long> {
 public:
  enum State { kIdle = 0, kLoading = 1, kLoaded = 2, kClosed = 3, kShowingIcon = 4 };

  ThumbnailBrowserView() = default;
  ~ThumbnailBrowserView() override;

  // 1 when the address is shown (as a page or as its type's icon), 0 when
  // it was refused.
  int ShowURL(const CString& url);
  // ShowURL, then the action runs once the page has loaded completely.
  int ShowAndPrint(const CString& url);
  int ShowAndPrintPreview(const CString& url);
  int ShowAndPageSetup(const CString& url);
  // For good: later addresses are refused and notices ignored.
  void Close();
  void Stop();

  int ListenToMessage(FrameBrowser* sender, long code) override;

  FrameBrowser* Browser() const { return browser.get(); }
  int GetState() const { return state; }
  const CString& CurrentURL() const { return currentURL; }
  HICON Icon() const { return icon; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnPaint() override;

  DECLARE_MESSAGE_MAP()

 private:
  void StopBrowser();
  void PaintLoading(CDC* dc, const RECT& client);
  void PaintPage(CDC* dc, const RECT& client);
  void PaintIcon(CDC* dc, const RECT& client);

  std::unique_ptr<FrameBrowser> browser;
  int state = kIdle;
  int previewPending = 0;
  int printPending = 0;
  int pageSetupPending = 0;
  CString currentURL;
  HICON icon = nullptr;
};

// Whether the address names a page the browser can picture: a folder, a
// name without an extension or one of the page and picture extensions; a
// "file://" address only when its file exists.
bool IsThumbnailPageAddress(const CString& url);
