/*
 * Loads pages over asynchronous fetches and shows them in child BrowsePageView windows. Pages,
 * frames, style sheets and pictures are each read by a PageFetch kept under a growing id; when one
 * ends, OnFetchDone sorts it by that id to the method that takes it in. A page or frame becomes a
 * document opened from a local file, and what it refers to is then fetched in turn. downloadCount_
 * follows the running fetches and ends the busy state at 0. Broadcasts can take the browser away,
 * so browser_ is tested again after them.
 */
#include "media/browser/tl_browser_view_ie_win.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/commands/doc_commands.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "foundation/drawing/dc32.h"
#include "images/store/url_object_store.h"
#include "media/browser/browse_address.h"
#include "media/browser/browse_page_view.h"
#include "media/browser/css_references.h"
#include "media/browser/office_dispatch.h"
#include "media/browser/office_document.h"
#include "media/browser/page_charset.h"
#include "media/browser/tl_browser_ie_win.h"
#include "platform/afx/window_dc.h"
#include "platform/base/strings/utf.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/printing.h"

namespace {

// Handed to every PageFetch along with the window and the fetch's id, and routed to OnFetchDone by
// the message map.
constexpr UINT kFetchDoneMessage = WM_APP + 0x0561;
constexpr UINT kPageViewId = 1;

// The Office command code of an edit command id; -1 for another command.
int OfficeCodeOfCommand(UINT id) {
  // OnCmdMsg takes an answer of 0 or more as an Office command, so -1 leaves the id to the usual
  // route.
  switch (id) {
    case kCutCommand: return kOfficeCut;
    case kCopyCommand: return kOfficeCopy;
    case kPasteCommand: return kOfficePaste;
    case kClearCommand: return kOfficeClear;
    case kCommandSelectBodyContent: return kOfficeSelectAll;
    case kFindCommand: return kOfficeFind;
    case kUndoCommand: return kOfficeUndo;
    case kRedoCommand: return kOfficeRedo;
    default: return -1;
  }
}

// Whether a LINK's REL names the page's own style sheet (not an alternate).
bool NamesStyleSheet(const char16_t* rel) {
  if (!rel) return false;
  CString words(rel);
  words.MakeLower();
  // Blanks at both ends let Find match whole words. "Alternate StyleSheet" becomes " alternate
  // stylesheet " and is refused, while "mystylesheet" does not match at all.
  words = CString(u" ") + words + u" ";
  words.Replace(u'\t', u' ');
  return words.Find(u" stylesheet ") >= 0 && words.Find(u" alternate ") < 0;
}

// The sheets CSS imports and the pictures it draws, added to the lists.
void AddCssFiles(std::u16string_view css, std::vector<CString>& pictures, std::vector<CString>* sheets) {
  const CssReferences found = FindCssReferences(css);
  // sheets is null for a STYLE attribute, where imports are not followed.
  if (sheets)
    for (const std::u16string& address : found.imports) sheets->emplace_back(address.c_str());
  for (const std::u16string& address : found.pictures) pictures.emplace_back(address.c_str());
}

// The files a page draws with: the SRC of its IMG elements, the HREF of
// the LINK elements to its style sheets, and what its STYLE elements import
// and its STYLE elements and attributes draw.
void CollectPageFiles(const Run* run, std::vector<CString>& pictures, std::vector<CString>& sheets) {
  // Walks the children and their descendants in document order; run itself is not looked at, so
  // the root's own attributes are left out.
  for (const Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->IsTagged() && child->tag == TAG_IMG) {
      if (const char16_t* source = child->GetAttribute(ATTR_SRC, nullptr, false)) pictures.emplace_back(source);
    } else if (child->IsTagged() && child->tag == TAG_LINK &&
               NamesStyleSheet(child->GetAttribute(ATTR_REL, nullptr, false))) {
      if (const char16_t* address = child->GetAttribute(ATTR_HREF, nullptr, false)) sheets.emplace_back(address);
    } else if (child->IsTagged() && child->tag == TAG_STYLE) {
      for (const Run* text = child->GetFirstChild(); text; text = text->GetNextSibling()) {
        CString css;
        if (text->IsText()) text->GetText(css);
        AddCssFiles(css.View(), pictures, &sheets);
      }
    }
    // Stands outside the chain above so that an IMG, LINK or STYLE element has its STYLE attribute
    // read too.
    if (child->IsTagged())
      if (const char16_t* style = child->GetAttribute(ATTR_STYLE, nullptr, false))
        AddCssFiles(style, pictures, nullptr);
    CollectPageFiles(child, pictures, sheets);
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(TLBrowserViewIEWin, CView)

BEGIN_MESSAGE_MAP(TLBrowserViewIEWin, CView)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(kFetchDoneMessage, OnFetchDone)
END_MESSAGE_MAP()

TLBrowserViewIEWin::~TLBrowserViewIEWin() {
  // The browser is told first so that it stops using this view. The document goes last: the page
  // views that show it went with the window in OnDestroy.
  if (browser_) browser_->ViewGone();
  CancelFetches();
  CloseBrowsedDocument(document_);
}

void TLBrowserViewIEWin::Navigate(const CString& url) {
  // The history value -1 asks for a new entry once the page has arrived.
  if (BeforeNavigate(url, false)) StartNavigation(NormalizeBrowseAddress(url), -1);
}

// Answers whether the caller should start loading. Mail and script addresses are announced to the
// listeners but give false even when nobody refuses, and they do not turn on the busy state.
bool TLBrowserViewIEWin::BeforeNavigate(const CString& url, bool frame) {
  if (!browser_) return true;
  httpStatus_ = 200;
  const CString address = NormalizeBrowseAddress(url);
  if (frame) return true;
  const bool quiet = IsMailOrScriptAddress(address);
  if (!quiet) browser_->SetBusy(TRUE);
  // SetBusy broadcasts, and a listener may have removed the browser.
  if (!browser_) return false;
  if (browser_->NotifyBeforeNavigate(address)) return !quiet;
  if (browser_) browser_->SetBusy(FALSE);
  return false;
}

void TLBrowserViewIEWin::GoBack() {
  // historyIndex_ itself moves in PageArrived, so a step back that is stopped or refused leaves
  // the history where it was.
  if (historyIndex_ > 0 && BeforeNavigate(history_[historyIndex_ - 1], false))
    StartNavigation(history_[historyIndex_ - 1], historyIndex_ - 1);
}

void TLBrowserViewIEWin::GoForward() {
  const int next = historyIndex_ + 1;
  if (next < static_cast<int>(history_.size()) && BeforeNavigate(history_[next], false))
    StartNavigation(history_[next], next);
}

void TLBrowserViewIEWin::Stop() {
  CancelFetches();
  // Cancelled fetches never reach DownloadDone, so their count has to be dropped here.
  downloadCount_ = 0;
  SetStatus(CString());
}

void TLBrowserViewIEWin::Refresh() {
  // Loads the address again without asking the listeners through BeforeNavigate; -2 keeps the
  // history and its index as they are.
  if (!location_.IsEmpty()) StartNavigation(location_, -2);
}

void TLBrowserViewIEWin::FollowLink(const CString& link, const CString& target) {
  if (link.Left(1) == u"#") return;
  // A refused new window ends the matter; otherwise the link is opened in this view.
  if (target.CompareNoCase(u"_blank") == 0 && browser_ && !browser_->NotifyNewWindow(CString())) return;
  Navigate(ResolveLink(location_, link));
}

void TLBrowserViewIEWin::NoteFocus() {
  if (browser_) browser_->NotifyFocus();
}

// history says what PageArrived does with the list: 0 or more moves to that entry, -1 adds a new
// one after the current, and -2 changes nothing unless the list is empty.
void TLBrowserViewIEWin::StartNavigation(const CString& url, int history) {
  CancelFetches();
  downloadCount_ = 0;
  pageFetchHistory_ = history;
  if (!::IsWindow(m_hWnd)) return;
  SetStatus(url);
  // Ids grow and are not used again, so a message left over from a cancelled fetch cannot be taken
  // for this one.
  pageFetch_ = ++nextFetch_;
  DownloadBegun();
  fetches_[pageFetch_] = std::make_unique<PageFetch>(url, jar_, m_hWnd, kFetchDoneMessage, pageFetch_);
}

LRESULT TLBrowserViewIEWin::OnFetchDone(WPARAM id, LPARAM) {
  auto found = fetches_.find(id);
  // A fetch cancelled after its message was sent is no longer in the map, and its message is
  // dropped.
  if (found == fetches_.end()) return 0;
  // Taken out of the map before it is handled: the handlers broadcast and start fetches, and a
  // CancelFetches from within would otherwise destroy the result being read.
  std::unique_ptr<PageFetch> fetch = std::move(found->second);
  fetches_.erase(found);
  const auto frame = frameFetches_.find(id);
  if (frame != frameFetches_.end()) {
    // The frame is held weakly, so a result for a frame that has since been replaced is thrown
    // away. DownloadDone still runs, because the fetch was counted.
    const std::shared_ptr<BrowsedFrame> target = frame->second.lock();
    frameFetches_.erase(frame);
    if (target) FrameArrived(*fetch, target);
    DownloadDone();
  } else if (id == pageFetch_) {
    PageArrived(*fetch);
  } else if (sheetFetches_.erase(id)) {
    SheetArrived(*fetch);
  } else {
    PictureArrived(*fetch);
  }
  return 0;
}

void TLBrowserViewIEWin::PageArrived(PageFetch& fetch) {
  const PageFetchResult& result = fetch.Result();
  pageFetch_ = 0;
  // Status 0 stands for a page that gave no answer; ShowPage then makes a page from the error
  // text.
  const bool failed = result.status == 0 || result.status >= 400;
  if (failed) {
    // The failed status is kept until NotifyNavigateComplete has been sent below, then set back to
    // 200.
    httpStatus_ = static_cast<int>(result.status);
    if (browser_) browser_->NotifyDocumentComplete(u"", FALSE);
  }
  location_ = fetch.URL();
  const bool shown = ShowPage(location_, result);
  if (pageFetchHistory_ >= 0) {
    historyIndex_ = pageFetchHistory_;
  } else if (pageFetchHistory_ == -1 || history_.empty()) {
    // The entries after the current one are cut off first. With a, b and c in the list and index
    // 0, loading d leaves a and d with index 1.
    history_.resize(historyIndex_ + 1);
    history_.push_back(location_);
    historyIndex_ = static_cast<int>(history_.size()) - 1;
  }
  UpdateCommandState();
  // The page's files are counted before the page's own DownloadDone. With three pictures the count
  // goes from 1 to 4 and then to 3, and does not touch 0, which would end the busy state too
  // early.
  if (shown) FetchPageFiles(location_);
  DownloadDone();
  // A listener may delete the browser in any of the broadcasts below.
  if (browser_) browser_->NotifyNavigateComplete();
  httpStatus_ = 200;
  // The type is settled before NotifyDocumentComplete, whose listeners may ask for it.
  // HostOfficeDocument can later put another type in its place.
  documentType_ = shown ? (LooksLikeMarkup(source_, location_) ? u"html" : u"other") : u"";
  isHTML_ = documentType_.Left(4).CompareNoCase(u"html") == 0;
  hostedDocument_.reset();
  if (browser_) browser_->ShowTitle(document_ ? BrowsedPageTitle(*document_) : CString());
  SetStatus(CString());
  // DownloadDone keeps silent when the count was 0 already, as after a Stop from a listener, so
  // the busy state is ended here as well.
  if (browser_ && downloadCount_ == 0) browser_->SetBusy(FALSE);
  if (browser_) browser_->NotifyDocumentComplete(location_, TRUE);
}

bool TLBrowserViewIEWin::KeepFetchedFile(PageFetch& fetch, CString& path) {
  const PageFetchResult& result = fetch.Result();
  // An answer other than 200 writes nothing, so an error page does not overwrite an earlier copy
  // of the file.
  if (result.status != 200) return false;
  const std::filesystem::path file = CacheFileFor(fetch.URL()).GetString();
  std::error_code error;
  // A folder that cannot be made raises no exception; the stream then fails to open and the final
  // good() answers false.
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream copy(file, std::ios::binary);
  copy << result.body;
  copy.close();
  // As the page's document names its files.
  path = CString(pl::FromNative(file.string()));
  return copy.good();
}

void TLBrowserViewIEWin::PictureArrived(PageFetch& fetch) {
  CString path;
  // A picture shown before from an older copy (or none: broken) is read
  // again from the new one, which a publish may just have replaced.
  if (KeepFetchedFile(fetch, path) && page_) {
    if (CorvelURLObjectStore* store = GetURLObjectStore()) store->ReloadObjectsOfFile(path);
    page_->InvalidateAll();
  }
  // Failed pictures count as done too, or the total would not be reached and the rebuild below
  // would not happen.
  ++picturesDone_;
  if (browser_) browser_->ShowProgress(picturesDone_, picturesTotal_);
  // The pictures' own sizes place what follows them.
  if (picturesDone_ == picturesTotal_ && page_) page_->ForceRebuild();
  DownloadDone();
}

void TLBrowserViewIEWin::SheetArrived(PageFetch& fetch) {
  CString path;
  if (KeepFetchedFile(fetch, path) && document_ && page_) {
    // The sheet's imports and pictures, named from where the sheet stands.
    std::vector<CString> pictures;
    std::vector<CString> sheets;
    AddCssFiles(pl::FromUtf8(fetch.Result().body), pictures, &sheets);
    // Runs before DownloadDone so that the count stays above 0 while the sheet's own files are on
    // their way.
    FetchFiles(fetch.URL(), sheets, pictures);
    // Styles worked out without this sheet are dropped first; the rebuild then looks them up
    // again.
    document_->GetStyleLookupTable().InvalidateStyles();
    page_->ForceRebuild();
  }
  DownloadDone();
}

void TLBrowserViewIEWin::DownloadBegun() { ++downloadCount_; }

void TLBrowserViewIEWin::DownloadDone() {
  // The first test keeps the count from going below 0 when Stop or a new navigation has already
  // set it to 0.
  if (downloadCount_ > 0 && --downloadCount_ == 0 && browser_) browser_->SetBusy(FALSE);
}

bool TLBrowserViewIEWin::ShowPage(const CString& url, const PageFetchResult& result) {
  source_ = result.body;
  if (result.status == 0) source_ = "<html><body><p>" + result.error + "</p></body></html>";
  charset_ = CString(pl::FromUtf8(result.charset));
  // The server's charset comes first, and the page's own declaration is read when the server named
  // none.
  if (charset_.IsEmpty()) charset_ = DeclaredCharset(source_);
  CZCorvelDoc* document = OpenFetchedPage(url, result, source_, charset_);
  // A page that cannot be opened leaves the former document and its frames on show, although
  // source_ and charset_ already belong to the new one.
  if (!document) return false;
  ReplacePage(document);
  RECT client;
  GetClientRect(&client);
  // Listed after ReplacePage, which empties frames_ and destroys the views of the former page.
  frames_ = ListFrameElements(*document, url, client);
  FetchFrames(frames_);
  return true;
}

// A local file read with status 200 is opened where it stands, and anything else is first written
// to the cache folder, error pages included. The caller owns the document returned and ends it
// with CloseBrowsedDocument; null means that it could not be opened.
CZCorvelDoc* TLBrowserViewIEWin::OpenFetchedPage(const CString& url, const PageFetchResult& result,
                                                 const std::string& source, const CString& charset) {
  CString path;
  if (url.Left(5).CompareNoCase(u"file:") == 0 && result.status == 200) {
    path = CString(pl::FileURLToPath(url.View()));
  } else {
    path = CacheFileFor(url);
    std::error_code error;
    const std::filesystem::path file = path.GetString();
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream copy(file, std::ios::binary);
    // A charset only the server named reaches the page's reader as the
    // byte-order mark of UTF-8.
    if (CodePageOfCharset(charset) == 65001 && DeclaredCharset(source).IsEmpty() &&
        source.rfind("\xEF\xBB\xBF", 0) != 0)
      copy << "\xEF\xBB\xBF";
    copy << source;
    copy.close();
    path = CString(pl::FromNative(file.string()));
  }
  auto* document = new CZCorvelDoc;
  // Without this the document would delete itself when its last view goes, while document_ or the
  // frame's page still points to it.
  document->m_bAutoDelete = FALSE;
  if (!document->OnOpenDocument(path)) {
    CloseBrowsedDocument(document);
    return nullptr;
  }
  // FALSE keeps the file out of the list of recently used files.
  document->SetPathName(path, FALSE);
  return document;
}

void TLBrowserViewIEWin::FetchFrames(BrowsedFrameList& frames) {
  for (const std::shared_ptr<BrowsedFrame>& frame : frames) {
    // The depth limit ends the loading of a page that holds itself as a frame, which would
    // otherwise go on without end.
    if (frame->location.CompareNoCase(kBlankFrameAddress) != 0 && frame->depth <= kMaxFrameNesting)
      NavigateFrame(frame, frame->location);
  }
}

void TLBrowserViewIEWin::NavigateFrame(const std::shared_ptr<BrowsedFrame>& frame, const CString& url) {
  if (!::IsWindow(m_hWnd)) return;
  // The address is stored before the fetch ends, so the frame keeps it even when nothing can be
  // read.
  frame->location = NormalizeBrowseAddress(url);
  const WPARAM id = ++nextFetch_;
  DownloadBegun();
  // While the page itself is loading, the browser is busy already; the test spares the listeners
  // another broadcast for each frame.
  if (browser_ && !browser_->IsBusy()) browser_->SetBusy(TRUE);
  frameFetches_[id] = frame;
  fetches_[id] = std::make_unique<PageFetch>(frame->location, jar_, m_hWnd, kFetchDoneMessage, id);
}

// A frame that could not be read keeps its address and shows no page.
void TLBrowserViewIEWin::FrameArrived(PageFetch& fetch, const std::shared_ptr<BrowsedFrame>& frame) {
  // The views go before the pages they show.
  DestroyFrameViews();
  frame->page.reset();
  const PageFetchResult& result = fetch.Result();
  if (result.status == 200) {
    std::string source = result.body;
    CString charset(pl::FromUtf8(result.charset));
    if (charset.IsEmpty()) charset = DeclaredCharset(source);
    if (CZCorvelDoc* document = OpenFetchedPage(fetch.URL(), result, source, charset)) {
      frame->page =
          std::make_shared<BrowsedFramePage>(document, fetch.URL(), LooksLikeMarkup(source, fetch.URL()), frame);
      // The area starts at 0,0 because inner frames are placed relative to their own frame;
      // ShowFramesOf adds the offset.
      const RECT area{0, 0, static_cast<LONG>(frame->width), static_cast<LONG>(frame->height)};
      frame->page->Frames() = ListFrameElements(*document, fetch.URL(), area);
      // Set before FetchFrames, which compares the depth with the limit.
      for (const std::shared_ptr<BrowsedFrame>& inner : frame->page->Frames()) inner->depth = frame->depth + 1;
      FetchFrames(frame->page->Frames());
    }
  }
  ShowFrames();
}

void TLBrowserViewIEWin::FollowFrameLink(const std::shared_ptr<BrowsedFrame>& frame, const CString& link,
                                         const CString& target) {
  if (link.Left(1) == u"#") return;
  // Resolved from the frame's address, not from that of the frameset page.
  const CString address = ResolveLink(frame->location, link);
  if (target.IsEmpty() || target.CompareNoCase(u"_self") == 0) {
    NavigateFrame(frame, address);
    return;
  }
  // Names starting with an underscore are reserved words, not frame names. They and unknown names
  // go to FollowLink, which loads the address in the whole view.
  const std::shared_ptr<BrowsedFrame> named = target.Left(1) == u"_" ? nullptr : FindFrameNamed(frames_, target);
  if (named) {
    NavigateFrame(named, address);
  } else {
    FollowLink(address, target);
  }
}

std::shared_ptr<BrowsedFrame> TLBrowserViewIEWin::FindFrameNamed(const BrowsedFrameList& frames,
                                                                 const CString& name) const {
  // Searches depth first, a frame before the frames inside it. Names are compared without regard
  // to case, and the first match wins.
  for (const std::shared_ptr<BrowsedFrame>& frame : frames) {
    if (frame->name.CompareNoCase(name) == 0) return frame;
    if (frame->page) {
      if (std::shared_ptr<BrowsedFrame> inner = FindFrameNamed(frame->page->Frames(), name)) return inner;
    }
  }
  return nullptr;
}

BrowsePageView* TLBrowserViewIEWin::FrameView(const BrowsedFrame& frame) const {
  for (const auto& [shown, view] : frameViews_) {
    // A frame that is gone locks to null and so matches no frame asked for.
    if (shown.lock().get() == &frame) return view;
  }
  return nullptr;
}

void TLBrowserViewIEWin::ShowFrames() {
  DestroyFrameViews();
  ShowFramesOf(frames_, POINT{0, 0});
  // The frameset page's own text (its NOFRAMES) shows only while no frame does.
  if (page_) page_->ShowWindow(frameViews_.empty() ? SW_SHOW : SW_HIDE);
}

void TLBrowserViewIEWin::ShowFramesOf(BrowsedFrameList& frames, POINT origin) {
  for (const std::shared_ptr<BrowsedFrame>& frame : frames) {
    if (!frame->page) continue;
    // Areas are relative to the enclosing frame. An inner frame at 10,5 in a frame at 100,50 gets
    // its view at 110,55.
    const RECT area{frame->area.left + origin.x, frame->area.top + origin.y, frame->area.right + origin.x,
                    frame->area.bottom + origin.y};
    // A frame with frames of its own gets no view; the views of its inner frames cover its area.
    if (!frame->page->Frames().empty()) {
      ShowFramesOf(frame->page->Frames(), POINT{area.left, area.top});
      continue;
    }
    if (BrowsePageView* view = MakePageView(frame->page->Document(), area)) {
      view->SetFrame(frame);
      frameViews_.emplace_back(frame, view);
    }
  }
}

void TLBrowserViewIEWin::DestroyFrameViews() {
  for (auto& [frame, view] : frameViews_) view->DestroyWindow();
  // The pointers are dropped together with the windows, so FrameView cannot hand out a destroyed
  // view.
  frameViews_.clear();
}

BrowsePageView* TLBrowserViewIEWin::MakePageView(CZCorvelDoc* document, const RECT& area) {
  CCreateContext context;
  context.m_pCurrentDoc = document;
  context.m_pNewViewClass = RUNTIME_CLASS(BrowsePageView);
  auto* view = new BrowsePageView;
  view->SetOwner(this);
  // Keeps the child ids distinct: the page gets 1 while page_ is still null, the first frame 2 and
  // the next 3. This relies on each view being added to frameViews_ before another is made.
  const UINT id = kPageViewId + static_cast<UINT>(frameViews_.size()) + (page_ ? 1 : 0);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, area, this, id, &context))
    return nullptr;
  // A frame window normally sends this to its views; this view is made by hand, so it has to be
  // sent here.
  view->SendMessage(WM_INITIALUPDATE);
  return view;
}

void TLBrowserViewIEWin::ReplacePage(CZCorvelDoc* document) {
  // Views go before the documents they draw: first the frame views, then the frames with their
  // pages, then the page view, and the document last.
  DestroyFrameViews();
  frames_.clear();
  if (page_) page_->DestroyWindow();
  page_ = nullptr;
  CloseBrowsedDocument(document_);
  document_ = document;
  // With no document the view stays empty, and OnPaint fills it white.
  if (!document) return;
  RECT client;
  GetClientRect(&client);
  page_ = MakePageView(document, client);
}

void TLBrowserViewIEWin::FetchPageFiles(const CString& url) {
  picturesTotal_ = picturesDone_ = 0;
  fetchedFiles_.clear();
  // The first four letters let both http and https through. Pages from other addresses have none
  // of their files fetched.
  if (!document_ || !document_->GetRootRun() || url.Left(4).CompareNoCase(u"http") != 0) return;
  std::vector<CString> pictures;
  std::vector<CString> sheets;
  CollectPageFiles(document_->GetRootRun(), pictures, sheets);
  FetchFiles(url, sheets, pictures);
}

void TLBrowserViewIEWin::FetchFiles(const CString& base, const std::vector<CString>& sheets,
                                    const std::vector<CString>& pictures) {
  const auto fetch = [&](const CString& address) -> WPARAM {
    const CString absolute = ResolveLink(base, address);
    // insert fails for an address already asked for on this page. That spares double fetches and
    // also ends sheets that import each other in a circle. The answer 0 means that nothing was
    // started.
    if (absolute.Left(4).CompareNoCase(u"http") != 0 || !fetchedFiles_.insert(absolute).second) return 0;
    const WPARAM id = ++nextFetch_;
    DownloadBegun();
    fetches_[id] = std::make_unique<PageFetch>(absolute, jar_, m_hWnd, kFetchDoneMessage, id);
    return id;
  };
  for (const CString& sheet : sheets) {
    if (const WPARAM id = fetch(sheet)) sheetFetches_.insert(id);
  }
  // Sheets that arrive later add to the same total: with 3 of 5 pictures done, a sheet naming 2
  // new ones makes it 3 of 7.
  const int before = picturesTotal_;
  for (const CString& picture : pictures) {
    if (fetch(picture)) ++picturesTotal_;
  }
  if (browser_ && picturesTotal_ > before) browser_->ShowProgress(picturesDone_, picturesTotal_);
}

void TLBrowserViewIEWin::UpdateCommandState() {
  const bool back = historyIndex_ > 0;
  const bool forward = historyIndex_ + 1 < static_cast<int>(history_.size());
  const bool changed = back != backEnabled_ || forward != forwardEnabled_;
  // Both states are stored before the broadcast, so a listener that asks back gets the new ones.
  backEnabled_ = back;
  forwardEnabled_ = forward;
  if (changed && browser_) browser_->NotifyCommandState();
}

void TLBrowserViewIEWin::SetStatus(const CString& text) {
  if (browser_) browser_->ShowStatusText(text);
}

// Forgets the running fetches of all kinds but leaves downloadCount_ alone; Stop and
// StartNavigation set that to 0 themselves.
void TLBrowserViewIEWin::CancelFetches() {
  fetches_.clear();
  frameFetches_.clear();
  sheetFetches_.clear();
  pageFetch_ = 0;
}

CString TLBrowserViewIEWin::CacheFileFor(const CString& url) {
  if (cacheFolder_.empty()) {
    // One folder per view, so that two browsers never share copies.
    static int made = 0;
    // The process id keeps running programs apart and the counter the views within one. The folder
    // is named at first use and removed in OnDestroy.
    cacheFolder_ = (std::filesystem::temp_directory_path() /
                    ("quillory-browse-" + std::to_string(::getpid()) + "-" + std::to_string(++made)))
                       .string();
  }
  return CString(pl::FromUtf8(cacheFolder_ + "/" + CachePathOf(url)));
}

// Answers in bits: 0 without a page, 1 for a known command that is not enabled or not taken by the
// page view, and 3 for one that is enabled.
int TLBrowserViewIEWin::CommandStatus(UINT id) {
  if (!page_) return 0;
  if (!BrowsePageView::TakesCommand(id)) return 1;
  CCmdUI state;
  state.m_nID = id;
  // TRUE disables the command when no handler for it is found.
  state.DoUpdate(page_, TRUE);
  return 1 | (state.m_bEnabled ? 2 : 0);
}

void TLBrowserViewIEWin::HostOfficeDocument(std::shared_ptr<HostedOfficeDocument> document, const CString& type) {
  hostedDocument_ = std::move(document);
  documentType_ = type;
  isHTML_ = false;
}

bool TLBrowserViewIEWin::ShowsOfficeDocument() const {
  return documentType_.CompareNoCase(u"doc") == 0 || documentType_.CompareNoCase(u"xls") == 0;
}

// Serves both the update of a command's state, where extra is the CCmdUI, and the command itself.
// Paste and clear are enabled when the Office document answers exactly 1; the other commands are
// enabled without asking.
BOOL TLBrowserViewIEWin::OnOfficeCommand(int officeCode, int code, void* extra) {
  if (!browser_) return FALSE;
  if (code == CN_UPDATE_COMMAND_UI) {
    auto* state = static_cast<CCmdUI*>(extra);
    if (officeCode == kOfficePaste)
      state->Enable(browser_->RunOfficeCommand(location_, kOfficeCanPaste) == 1);
    else if (officeCode == kOfficeClear)
      state->Enable(browser_->RunOfficeCommand(location_, kOfficeHasSelection) == 1);
    else
      state->Enable(TRUE);
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  browser_->RunOfficeCommand(location_, officeCode);
  return TRUE;
}

BOOL TLBrowserViewIEWin::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (ShowsOfficeDocument()) {
    const int officeCode = OfficeCodeOfCommand(id);
    // With info set, the framework is just asking who handles the command, and that question goes
    // the usual way.
    if (officeCode >= 0 && !info) return OnOfficeCommand(officeCode, code, extra);
  }
  // The page has the first chance; what it does not handle falls through to the view's own
  // handlers.
  if (page_ && BrowsePageView::TakesCommand(id) && page_->OnCmdMsg(id, code, extra, info)) return TRUE;
  return CView::OnCmdMsg(id, code, extra, info);
}

BOOL TLBrowserViewIEWin::DrawContent(CDC* dc, const RECT* rect) {
  if (!page_ || !dc || !rect) return FALSE;
  RECT client;
  page_->GetClientRect(&client);
  if (client.right <= 0 || client.bottom <= 0) return FALSE;
  // A raster printer gets the drawing itself. For other devices the page is drawn at its own size
  // into a bitmap, which is then stretched onto rect.
  if (dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) return DrawContentOnPrinter(dc, *rect, client);
  DDC buffer;
  if (!buffer.CreateCompatibleDC(dc)) return FALSE;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(dc, client.right, client.bottom)) return FALSE;
  CBitmap* old = buffer.SelectObject(&bitmap);
  // A new bitmap has no defined content, so parts the page leaves unpainted would show through
  // without this.
  buffer.FillSolidRect(&client, RGB(255, 255, 255));
  page_->PrepareDC32(&buffer, nullptr);
  buffer.BeginDraw();
  page_->DrawView(&buffer);
  buffer.EndDraw();
  // PrepareDC32 may have shifted the origin for scrolling; StretchBlt has to read from the
  // bitmap's corner.
  buffer.SetOrigin(POINT{0, 0});
  dc->SetStretchBltMode(HALFTONE);
  const BOOL drawn = dc->StretchBlt(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, &buffer,
                                    0, 0, client.right, client.bottom, SRCCOPY);
  // The bitmap is destroyed before the buffer, and GDI does not free a bitmap that is still
  // selected into a DC.
  buffer.SelectObject(old);
  return drawn;
}

// The printer's driver keeps text as text and each picture as a picture only
// when the view draws on its DC, so the view's client area is mapped onto rect.
BOOL TLBrowserViewIEWin::DrawContentOnPrinter(CDC* dc, const RECT& rect, const RECT& client) {
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&rect);
  DDC printer;
  printer.Attach(dc->GetSafeHdc());
  page_->PrepareDC32(&printer, nullptr);
  // This mode lets both directions scale freely and must be set before the extents, which other
  // modes ignore or restrict. It follows PrepareDC32 so that its mapping is the one in force. A
  // client area of 800 by 600 on a rect of 1600 by 1200 draws each view unit as 2 device units.
  printer.SetMapMode(MM_ANISOTROPIC);
  ::SetWindowOrgEx(printer.m_hDC, 0, 0, nullptr);
  ::SetWindowExtEx(printer.m_hDC, client.right, client.bottom, nullptr);
  ::SetViewportOrgEx(printer.m_hDC, rect.left, rect.top, nullptr);
  ::SetViewportExtEx(printer.m_hDC, rect.right - rect.left, rect.bottom - rect.top, nullptr);
  printer.BeginDraw();
  page_->DrawView(&printer);
  printer.EndDraw();
  // The DC belongs to the caller, and printer would delete it on leaving if it stayed attached.
  printer.Detach();
  // Takes back the clipping and the mapping set above.
  return dc->RestoreDC(saved);
}

BOOL TLBrowserViewIEWin::SetCookie(const CString& url, const CString& name, const CString& data) {
  // The fetches of pages, frames and files are all given this jar, so the cookie goes with the
  // later ones.
  return jar_.SetCookie(url, name, data) ? TRUE : FALSE;
}

void TLBrowserViewIEWin::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // The page is resized even while frames hide it, so that it fits if it has to be shown again.
  if (page_) page_->MoveWindow(0, 0, cx, cy);
  if (frames_.empty() || !document_) return;
  // The frames share the new size as their frameset's ROWS and COLS say.
  PlaceFrames(*document_, frames_, RECT{0, 0, cx, cy});
  // The frame views are made anew at the new places rather than moved.
  ShowFrames();
}

void TLBrowserViewIEWin::PlaceFrames(CorvelDoc& document, BrowsedFrameList& frames, const RECT& area) {
  // The elements are listed again for their areas alone, so no address is needed. The results are
  // matched to the existing frames by position, which keeps the loaded pages.
  const BrowsedFrameList placed = ListFrameElements(document, CString(), area);
  for (size_t i = 0; i < frames.size() && i < placed.size(); ++i) {
    BrowsedFrame& frame = *frames[i];
    frame.area = placed[i]->area;
    frame.width = placed[i]->width;
    frame.height = placed[i]->height;
    // Inner framesets are laid out from 0,0 in their frame's new size, after that size has been
    // stored.
    if (frame.page && frame.page->Document() && !frame.page->Frames().empty())
      PlaceFrames(*frame.page->Document(), frame.page->Frames(),
                  RECT{0, 0, static_cast<LONG>(frame.width), static_cast<LONG>(frame.height)});
  }
}

void TLBrowserViewIEWin::OnSetFocus(CWnd* old) {
  // The page passes the focus on and tells of it itself.
  if (page_) {
    page_->SetFocus();
    return;
  }
  if (browser_) browser_->NotifyFocus();
  CView::OnSetFocus(old);
}

void TLBrowserViewIEWin::OnPaint() {
  // Made even when there is nothing to fill: constructing it marks the window as painted, and
  // without it WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (page_) return;
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
}

void TLBrowserViewIEWin::OnDestroy() {
  // The running fetches report to this window, so they end before it goes.
  CancelFetches();
  DestroyFrameViews();
  if (page_) page_->DestroyWindow();
  page_ = nullptr;
  if (!cacheFolder_.empty()) {
    // With an error_code a folder that cannot be removed is left behind instead of raising an
    // exception inside a message handler.
    std::error_code error;
    std::filesystem::remove_all(cacheFolder_, error);
  }
  CView::OnDestroy();
}
