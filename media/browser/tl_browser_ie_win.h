// TLBrowserIEWin: the page browser (type 1), the one in every editor
// window's browse pane. It shows pages through its TLBrowserViewIEWin,
// keeps the address of the page shown, and answers the page's source,
// charset, code page, document type and command states from it.
#pragma once

#include "media/browser/frame_highlight.h"
#include "media/browser/tl_browser.h"

class BrowsedFramePage;
class TLBrowserViewIEWin;

class TLBrowserIEWin : public TLBrowser {
 public:
  TLBrowserIEWin() = default;
  ~TLBrowserIEWin() override;

  void GetSelection(long*, long*) override {}
  void SetSelection(long, long) override {}
  void GetURL(CString& url) override { url = currentURL_; }
  void GetSource(CString& text) override;
  void GetCharset(CString& text) override;
  void GetCodePage(int* codePage) override;
  int IsCommandEnabled(int command) override;
  void SetCookie(const CString& url, const CString& name, const CString& data) override;
  void NotifyNavigateComplete() override;
  int GetHTTPStatus() override;
  void GoBack(BOOL notify) override;
  void GoForward(BOOL notify) override;
  void Stop() override;
  void Refresh() override;
  void GoHome() override;
  void Navigate(const CString& url, int flags) override;
  void DeleteAll() override {}
  void SetSilent(BOOL) override {}
  int GetReadyState() override;
  BOOL DrawContent(CDC* dc, const RECT* rect) override;
  // The page on paper: the print dialog and the job, the preview window,
  // the page setup dialog (page_print.h).
  void Print() override;
  void PrintPreview() override;
  void PageSetup() override;
  CString GetDocumentType() override;
  int RunOfficeCommand(const CString& location, int code) override;
  int RunOfficeCommandWithArgs(const CString& location, int code, const CStringArray& args) override;
  int RunOfficeCommandForText(const CString& location, int code, CString& result) override;
  void ReleaseOfficeDocument() override;
  void SetView(CView* view) override;
  BOOL IsFrameset() override;
  // Whether the frame page holds more than one frame.
  BOOL HasNestedFrames(BrowsedFramePage* document);
  BOOL GetFrames(CPtrList* list, CString text) override;
  BOOL HasFrameWithURL(const CString& url) override;
  BOOL NavigateFrame(CPtrList* list, int position, const CString& url) override;
  BOOL HighlightFrames(CPtrList* list, BOOL on) override;
  BOOL MoveFrameHighlight(CPtrList* list, int a, int b, const CString& colourA, const CString& colourB) override;

  // What the view reports.
  void ShowStatusText(const CString& text);
  void ShowTitle(const CString& text);
  void ShowProgress(long progress, long maximum);
  TLBrowserViewIEWin* PageView() const { return ieView_; }
  // The view's window went first: the browser shows nothing from now on.
  void ViewGone();

 private:
  TLBrowserViewIEWin* ieView_ = nullptr;
  CString currentURL_;
  // The margins of the frame page boxed last.
  SavedFrameMargins savedMargins_;
};
