/*
 * Shows a picture or a page in one area of a dialog, or a notice when there is neither. Place has
 * to run first, since it measures the area the other methods use. New content goes through Clear,
 * which drops what was there before. A picture is then drawn by the dialog's own painting through
 * Paint, from the image and path kept here, while a page lives in a child view that
 * LayOutPageInIdle completes slice by slice. The function at the end works apart from the class.
 */
#include "templates/newdocs/new_doc_preview.h"

#include <algorithm>

#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"
#include "shell/app/corvel_app.h"
#include "shell/app/thumbnails/thumbnail_view.h"
#include "templates/newdocs/repeating_doc_template.h"

namespace {

constexpr unsigned kNewDocPreviewPictureLoad = 16;

CString NewDocPreviewText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Raises the wait cursor count by one and lowers it again when the scope ends, so the two stay
// paired on any way out. The application object may be null.
class NewDocPreviewWait {
 public:
  NewDocPreviewWait() {
    if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(1);
  }
  ~NewDocPreviewWait() {
    if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(-1);
  }
  NewDocPreviewWait(const NewDocPreviewWait&) = delete;
  NewDocPreviewWait& operator=(const NewDocPreviewWait&) = delete;
};

}  // namespace

NewDocPreview::NewDocPreview(CDialog& owner, int placeId, int noticeId, UINT pageViewId, UINT resourceId)
    : owner_(owner), placeId_(placeId), noticeId_(noticeId), pageViewId_(pageViewId), resourceId_(resourceId) {}

void NewDocPreview::Place() {
  if (CWnd* place = owner_.GetDlgItem(placeId_)) {
    place->GetWindowRect(&area_);
    ::MapWindowPoints(nullptr, owner_.m_hWnd, reinterpret_cast<POINT*>(&area_), 2);
    // Kept before the shrink, so the frame lies around the content: a place 104 wide leaves an
    // area 100 wide.
    border_ = area_;
    ::InflateRect(&area_, -2, -2);
    // A control over the area would hide the picture the dialog draws there.
    place->ShowWindow(SW_HIDE);
  }
}

bool NewDocPreview::ShowImage(const CString& path) {
  if (path.IsEmpty()) return false;
  if (path == picturePath_) return true;
  Clear(false, true);
  picturePath_ = path;
  owner_.SetDlgItemText(noticeId_, NewDocPreviewText(u"newDocumentDialog/GeneratingPreviewStr"));
  if (CWnd* notice = owner_.GetDlgItem(noticeId_)) notice->ShowWindow(SW_SHOW);
  int loaded = 0;
  {
    NewDocPreviewWait wait;
    loaded = picture_.LoadFromFile(path, kNewDocPreviewPictureLoad, nullptr);
  }
  if (CWnd* notice = owner_.GetDlgItem(noticeId_)) notice->ShowWindow(SW_HIDE);
  owner_.InvalidateRect(&area_, TRUE);
  // A result of 0 is success. After a failure the path is forgotten, so Paint skips the picture
  // and the same path is tried again at the next call instead of counting as shown.
  if (loaded != 0) picturePath_.Empty();
  return loaded == 0;
}

bool NewDocPreview::ShowPage(const CString& path) {
  const int width = area_.right - area_.left;
  const int height = area_.bottom - area_.top;
  if (!pageArea_.m_hWnd && !pageArea_.CreateEx(0, nullptr, u"", WS_CHILD | WS_CLIPCHILDREN, area_.left, area_.top,
                                               width, height, owner_.m_hWnd, nullptr))
    return false;
  ::SetWindowPos(pageArea_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!pageView_) {
    pageView_ = ThumbnailView::Create(RECT{0, 0, width, height}, pageViewId_,
                                      new RepeatingDocTemplate(resourceId_, RUNTIME_CLASS(CorvelDocForLibPreview),
                                                               nullptr, RUNTIME_CLASS(ThumbnailView)),
                                      &pageArea_);
  }
  if (!pageView_) return false;
  // Has to come before SetContent: Clear also empties the page view and would wipe the new page.
  Clear(false, false);
  pageView_->SetContent(path, 0);
  pageView_->ShowWindow(SW_SHOW);
  pageArea_.ShowWindow(SW_SHOW);
  return true;
}

void NewDocPreview::Clear(bool notice, bool hidePage) {
  picture_.Free();
  picturePath_.Empty();
  if (pageView_) {
    pageView_->ClearPreview();
    if (hidePage) {
      pageView_->ShowWindow(SW_HIDE);
      pageArea_.ShowWindow(SW_HIDE);
    }
  }
  if (owner_.m_hWnd) owner_.InvalidateRect(&area_, TRUE);
  if (CWnd* status = owner_.GetDlgItem(noticeId_)) {
    if (notice) status->SetWindowText(NewDocPreviewText(u"newDocumentDialog/NoPreviewStr"));
    status->ShowWindow(notice ? SW_SHOW : SW_HIDE);
  }
}

void NewDocPreview::Paint(CDC& dc) {
  ::FrameRect(dc.m_hDC, &border_, ::GetSysColorBrush(COLOR_WINDOWFRAME));
  if (picturePath_.IsEmpty()) return;
  SIZE size{};
  picture_.GetSize(&size);
  const int areaWidth = area_.right - area_.left;
  const int areaHeight = area_.bottom - area_.top;
  // Centres a smaller picture and pins a larger one to the top left. In an area 200 wide, a
  // picture 120 wide starts 40 in; one 300 wide starts at 0 and is cut to 200. Source and
  // destination have the same size, so nothing is scaled.
  const int left = area_.left + std::max(0, (areaWidth - static_cast<int>(size.cx)) / 2);
  const int top = area_.top + std::max(0, (areaHeight - static_cast<int>(size.cy)) / 2);
  const RECT dest{left, top, std::min(area_.right, left + static_cast<int>(size.cx)),
                  std::min(area_.bottom, top + static_cast<int>(size.cy))};
  const RECT source{0, 0, dest.right - dest.left, dest.bottom - dest.top};
  picture_.Draw(&dc, &dest, &source, 1);
}

bool NewDocPreview::LayOutPageInIdle(LONG count) {
  // OnIdle stands last in the chain, so a missing or hidden view does no layout work.
  if (!pageView_ || !pageView_->IsWindowVisible() || !pageView_->OnIdle(count)) return false;
  // The view's paint draws only what is laid out: each slice shows at once.
  pageView_->InvalidateRect(nullptr, FALSE);
  return true;
}

void FitNewDocDescription(CDialog& dialog, int boxId, const CString& text) {
  CWnd* box = dialog.GetDlgItem(boxId);
  if (!box) return;
  box->SetWindowText(text);
  RECT client{};
  box->GetClientRect(&client);
  const HDC dc = ::GetDC(box->m_hWnd);
  const auto font = reinterpret_cast<HFONT>(box->SendMessage(WM_GETFONT));
  // A window's DC starts with the system font, so the box's own font is selected for the
  // measurement, and the old one is put back before the DC is released.
  const HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
  if (previous) ::SelectObject(dc, previous);
  ::ReleaseDC(box->m_hWnd, dc);
  const int width = client.right - client.left;
  // The text is measured as a single line: 800 wide in a box 200 wide counts as 4 lines, and at 13
  // high these are compared as 52 with the box's height. The test for a width of 0 avoids a
  // division by zero.
  const int lines = width > 0 ? extent.cx / width : 0;
  ::ShowScrollBar(box->m_hWnd, SB_VERT, client.bottom - client.top < lines * extent.cy);
}
