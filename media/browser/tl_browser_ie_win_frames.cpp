// The page browser's frames: the listing of a frameset page for the frame
// picker, a frame loaded alone, and the boxes drawn around listed frames.
#include "SiteManager/site_manager.h"
#include "media/browser/browsed_frames.h"
#include "media/browser/frame_content.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/net/verir/uri.h"

namespace {

// The strong width marks position a of MoveFrameHighlight; the plain width marks its position b
// and the frames boxed by HighlightFrames.
constexpr int kStrongFrameBorder = 6;
constexpr int kPlainFrameBorder = 2;
constexpr const char16_t* kPlainFrameColour = u"gray";

CString FrameAddressTail(const CString& address) { return address.Mid(address.ReverseFind(u'/') + 1); }

void CanonicalizeFrameAddress(CString& address) {
  CZSiteManager::GetInstance().CanonicalizeURL(address, address, false);
}

// A frame page's file address as the program spells file addresses: read as
// a local path and written back.
CString NormalizedFrameFileAddress(const CString& url) {
  const std::u16string path = pl::FileURLToPath(url.View());
  // An address that yields no local path is returned as it came.
  return path.empty() ? url : CString(pl::PathToFileURL(path));
}

bool IsFrameFileAddress(const CString& url) { return QVVerIR::URI(pl::ToUtf8(url.View())).IsOfType("file"); }

BrowsedFramePage* FrameEntryPage(FrameContent* entry) {
  // A null entry and a plain FrameContent both fail the cast and give null, so callers need just
  // one test.
  auto* frame = dynamic_cast<FrameContentWin*>(entry);
  return frame ? frame->document.get() : nullptr;
}

// One frameset document's frames, counted from 0; nested framesets of two or
// more frames are entered where they stand.
BOOL ListFrameContainer(TLBrowserIEWin& browser, BrowsedFrameList& container, const CString& parentURL,
                        CPtrList& list) {
  // A number is used up just when an entry is added: blank frames, pages that are not HTML and
  // nested framesets leave no gap in the count.
  int position = 0;
  for (const std::shared_ptr<BrowsedFrame>& frame : container) {
    const std::shared_ptr<BrowsedFramePage> page = frame->page;
    if (!page) {
      // A frame without a page is listed by address alone, with 1 by 1 as its size. Its entry
      // carries no document, so it can be neither navigated nor boxed through the list.
      CString address = frame->location;
      if (address.CompareNoCase(kBlankFrameAddress) == 0) continue;
      CanonicalizeFrameAddress(address);
      list.AddTail(new FrameContent(position++, address, FrameAddressTail(address), address, 1, 1, parentURL));
      continue;
    }
    if (!page->IsHTML()) continue;
    // A page holding a single frame does not count as nested and is listed as a page itself.
    if (browser.HasNestedFrames(page.get())) {
      ListFrameContainer(browser, page->Frames(), page->URL(), list);
      continue;
    }
    const CString name = page->NameProp();
    CString url = page->URL();
    if (IsFrameFileAddress(url)) url = NormalizedFrameFileAddress(url);
    if (url.CompareNoCase(kBlankFrameAddress) == 0) continue;
    CString title = page->Title();
    // The title falls back on the address before CanonicalizeFrameAddress may respell it.
    if (title.IsEmpty()) title = FrameAddressTail(url);
    CanonicalizeFrameAddress(url);
    list.AddTail(new FrameContentWin(position++, name, title, url, frame->width, frame->height, parentURL, page));
  }
  return TRUE;
}

}  // namespace

BOOL TLBrowserIEWin::IsFrameset() { return ieView_ && ieView_->HasPage() && !ieView_->Frames().empty(); }

BOOL TLBrowserIEWin::HasNestedFrames(BrowsedFramePage* document) {
  return document && document->Frames().size() > 1 ? TRUE : FALSE;
}

BOOL TLBrowserIEWin::GetFrames(CPtrList* list, CString text) {
  if (!list) return FALSE;
  // text is a copy used as working space for the parent address; the caller's string stays as it
  // was.
  GetURL(text);
  // No page is a success with nothing added to the list; FALSE means a null list or a page that is
  // not HTML.
  if (!ieView_ || !ieView_->HasPage()) return TRUE;
  if (!ieView_->IsHTML()) return FALSE;
  return ListFrameContainer(*this, ieView_->Frames(), text, *list);
}

BOOL TLBrowserIEWin::HasFrameWithURL(const CString& url) {
  if (!IsFrameset()) return FALSE;
  CPtrList list;
  GetFrames(&list, CString());
  BOOL found = FALSE;
  // The loop ends through found rather than a return, because the entries belong to this method
  // and must reach DeleteFrameContents. The listed addresses are canonicalized, so url has to be
  // spelled the same way apart from case.
  for (POSITION at = list.GetHeadPosition(); at && !found;) {
    if (static_cast<FrameContent*>(list.GetNext(at))->url.CompareNoCase(url) == 0) found = TRUE;
  }
  DeleteFrameContents(list);
  return found;
}

BOOL TLBrowserIEWin::NavigateFrame(CPtrList* list, int position, const CString& url) {
  // The entry leads to its page and the page to the frame holding it. If a link of that chain is
  // missing, the answer is FALSE and nothing is loaded.
  BrowsedFramePage* page = list ? FrameEntryPage(FrameContentAt(*list, position)) : nullptr;
  const std::shared_ptr<BrowsedFrame> frame = page ? page->Holder() : nullptr;
  if (!frame || !ieView_) return FALSE;
  ieView_->NavigateFrame(frame, url);
  return TRUE;
}

BOOL TLBrowserIEWin::HighlightFrames(CPtrList* list, BOOL on) {
  // A list of one frame is left unboxed, since there is nothing to tell it apart from.
  if (!list || list->GetCount() <= 1) return TRUE;
  for (POSITION at = list->GetHeadPosition(); at;) {
    BrowsedFramePage* page = FrameEntryPage(static_cast<FrameContent*>(list->GetNext(at)));
    if (!page) continue;
    if (on)
      HighlightFramePage(*page, kPlainFrameBorder, kPlainFrameColour, savedMargins_);
    else
      RestoreFramePage(*page, savedMargins_);
  }
  return TRUE;
}

BOOL TLBrowserIEWin::MoveFrameHighlight(CPtrList* list, int a, int b, const CString& colourA, const CString& colourB) {
  if (a == b) return TRUE;
  if (!list) return FALSE;
  const auto rebox = [&](int position, int width, const CString& colour) {
    FrameContent* entry = FrameContentAt(*list, position);
    if (!entry) return false;
    if (BrowsedFramePage* page = FrameEntryPage(entry)) {
      // The old box comes off before the new one is drawn, with savedMargins_ carrying the margins
      // from one call to the next.
      RestoreFramePage(*page, savedMargins_);
      HighlightFramePage(*page, width, colour, savedMargins_);
    }
    return true;
  };
  // A negative position means no frame and is passed over, while a position absent from the list
  // gives FALSE. When b is the absent one, a has already been boxed anew.
  if (a >= 0 && !rebox(a, kStrongFrameBorder, colourA)) return FALSE;
  if (b >= 0 && !rebox(b, kPlainFrameBorder, colourB)) return FALSE;
  return TRUE;
}
