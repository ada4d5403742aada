// TLBrowserViewIEWin: the view of the page browser. It fetches pages off
// the user-interface thread (PageFetch), shows each in a read-only editing
// view over a page document of its own, keeps the history, and turns what
// happens into the browser's notifications: the before-navigate filter for
// every top-level navigation, busy while downloads run, status, title,
// progress, back and forward availability and the HTTP status of the last
// navigation. No page script runs.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "media/browser/browsed_frames.h"
#include "media/browser/page_fetch.h"
#include "platform/afx/view.h"

class BrowsePageView;
class HostedOfficeDocument;
class CDC;
class CorvelDoc;
class CZCorvelDoc;
class TLBrowserIEWin;

class TLBrowserViewIEWin : public CView {
  DECLARE_DYNCREATE(TLBrowserViewIEWin)

 public:
  TLBrowserViewIEWin() = default;
  explicit TLBrowserViewIEWin(TLBrowserIEWin* browser) : browser_(browser) {}
  ~TLBrowserViewIEWin() override;

  void Navigate(const CString& url);
  // The filter of a navigation about to start: false when it was refused.
  // A frame's navigation is not announced and cannot be refused.
  bool BeforeNavigate(const CString& url, bool frame);
  void GoBack();
  void GoForward();
  void Stop();
  void Refresh();
  // A link of the shown page, resolved against it. A link that asks for a
  // new window asks the listeners first and opens here.
  void FollowLink(const CString& link, const CString& target = CString());
  // A link of a frame's page: it loads into the frame it names as its
  // target, by default its own; "_top", "_parent" or "_blank" replace the
  // whole page.
  void FollowFrameLink(const std::shared_ptr<BrowsedFrame>& frame, const CString& link, const CString& target);
  // The view that shows a frame's page; null when none does.
  BrowsePageView* FrameView(const BrowsedFrame& frame) const;
  void NoteFocus();
  // The browser is deleted before the view's window.
  void DetachBrowser() { browser_ = nullptr; }

  // The address of the shown page; empty before one.
  CString GetLocation() const { return location_; }
  int HttpStatus() const { return httpStatus_; }
  const CString& DocumentType() const { return documentType_; }
  bool IsHTML() const { return isHTML_; }
  bool BackEnabled() const { return backEnabled_; }
  bool ForwardEnabled() const { return forwardEnabled_; }
  bool HasPage() const { return page_ != nullptr; }
  // The page as fetched, and the charset its server or markup names.
  const std::string& SourceBytes() const { return source_; }
  const CString& Charset() const { return charset_; }
  // The control's command status (1 supported, 2 enabled) of an edit or
  // print command id.
  int CommandStatus(UINT id);
  // Draws the view's client area scaled into rect: on a printer straight onto
  // its DC, elsewhere through a bitmap.
  BOOL DrawContent(CDC* dc, const RECT* rect);
  BOOL SetCookie(const CString& url, const CString& name, const CString& data);
  BrowsePageView* PageView() const { return page_; }
  // The Office document shown in place and its type ("doc" or "xls"); the
  // edit commands then go to it as Office command codes. Nothing in this
  // system shows one yet, so no navigation makes one.
  std::shared_ptr<HostedOfficeDocument> HostedDocument() const { return hostedDocument_; }
  void HostOfficeDocument(std::shared_ptr<HostedOfficeDocument> document, const CString& type);
  // The frames of the shown page when it is a frameset; their pages come
  // in while the browser is busy.
  BrowsedFrameList& Frames() { return frames_; }
  // Loads the address into that frame alone.
  void NavigateFrame(const std::shared_ptr<BrowsedFrame>& frame, const CString& url);

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* old) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnDestroy() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  LRESULT OnFetchDone(WPARAM id, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  // history: the entry a back or forward navigation goes to; -1 for a new
  // entry, -2 to replace the current one.
  void StartNavigation(const CString& url, int history);
  void PageArrived(PageFetch& fetch);
  void PictureArrived(PageFetch& fetch);
  void SheetArrived(PageFetch& fetch);
  // Writes what a fetch brought to its copy in the cache (path); false when
  // it brought nothing.
  bool KeepFetchedFile(PageFetch& fetch, CString& path);
  void DownloadBegun();
  void DownloadDone();
  bool ShowPage(const CString& url, const PageFetchResult& result);
  // The fetched page as a document of its own, kept where its relative
  // links find their files; null when it cannot be read.
  CZCorvelDoc* OpenFetchedPage(const CString& url, const PageFetchResult& result, const std::string& source,
                               const CString& charset);
  void FetchFrames(BrowsedFrameList& frames);
  void FrameArrived(PageFetch& fetch, const std::shared_ptr<BrowsedFrame>& frame);
  bool ShowsOfficeDocument() const;
  // An edit command of an Office document: run, or its state updated.
  BOOL OnOfficeCommand(int officeCode, int code, void* extra);
  void ReplacePage(CZCorvelDoc* document);
  // A view for each frame that has a page, over the frameset page's own
  // (which then shows only where no frame does); the views made before go.
  void ShowFrames();
  void ShowFramesOf(BrowsedFrameList& frames, POINT origin);
  void DestroyFrameViews();
  // The frames of a frameset page given their places within the area.
  void PlaceFrames(CorvelDoc& document, BrowsedFrameList& frames, const RECT& area);
  BrowsePageView* MakePageView(CZCorvelDoc* document, const RECT& area);
  std::shared_ptr<BrowsedFrame> FindFrameNamed(const BrowsedFrameList& frames, const CString& name) const;
  // The pictures and style sheets of the page at the address, fetched into
  // the cache beside it, where the page reads them.
  void FetchPageFiles(const CString& url);
  // The sheets and pictures named from the address base, each fetched once
  // for the page.
  void FetchFiles(const CString& base, const std::vector<CString>& sheets, const std::vector<CString>& pictures);
  void UpdateCommandState();
  void SetStatus(const CString& text);
  void CancelFetches();
  CString CacheFileFor(const CString& url);
  BOOL DrawContentOnPrinter(CDC* dc, const RECT& rect, const RECT& client);

  TLBrowserIEWin* browser_ = nullptr;
  CString documentType_;
  bool isHTML_ = false;
  bool forwardEnabled_ = false;
  bool backEnabled_ = false;
  int downloadCount_ = 0;
  int httpStatus_ = 200;

  CString location_;
  std::string source_;
  CString charset_;
  BrowsePageView* page_ = nullptr;
  CZCorvelDoc* document_ = nullptr;
  CookieJar jar_;
  std::map<WPARAM, std::unique_ptr<PageFetch>> fetches_;
  std::map<WPARAM, std::weak_ptr<BrowsedFrame>> frameFetches_;
  std::set<WPARAM> sheetFetches_;
  std::set<CString> fetchedFiles_;
  BrowsedFrameList frames_;
  std::vector<std::pair<std::weak_ptr<BrowsedFrame>, BrowsePageView*>> frameViews_;
  std::shared_ptr<HostedOfficeDocument> hostedDocument_;
  WPARAM pageFetch_ = 0;
  int pageFetchHistory_ = -1;
  WPARAM nextFetch_ = 0;
  int picturesTotal_ = 0;
  int picturesDone_ = 0;
  std::vector<CString> history_;
  int historyIndex_ = -1;
  std::string cacheFolder_;
};
