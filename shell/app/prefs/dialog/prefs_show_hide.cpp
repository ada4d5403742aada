/*
 * Keeps bit 0 of the sheet's mask, the check box and the showInvisibles field in step. InitPage
 * reads the mask from the sheet, and each click sends the changed mask straight back through
 * SetViewAidsMask. Clicks on the box arrive through the message map, those on the picture or
 * caption through OnCommand, and only the latter have to turn the box by code.
 */
#include "shell/app/prefs/dialog/prefs_show_hide.h"

#include "foundation/drawing/dc32.h"
#include "images/store/url_object_store.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/sheets/title_strip.h"

namespace {

constexpr COLORREF kPictureTransparent = RGB(192, 192, 192);

}  // namespace

BEGIN_MESSAGE_MAP(CZPrefsShowHide, CListPage)
ON_COMMAND(kShowInvisiblesBox, OnShowInvisiblesClicked)
ON_WM_PAINT()
END_MESSAGE_MAP()

CZPrefsShowHide::CZPrefsShowHide(PrefsViewAidsSheet* sheet) : CListPage(kPrefsShowHideTemplate), sheet_(sheet) {}

CZPrefsShowHide::~CZPrefsShowHide() {
  if (picture_) picture_->Release();
}

BOOL CZPrefsShowHide::InitPage() {
  displayMask = sheet_->GetViewAidsMask();
  showInvisibles = displayMask & 1;
  CListPage::InitPage();
  CheckDlgButton(kShowInvisiblesBox, showInvisibles);
  // Fetched once and released by the destructor; without a store it stays null and OnPaint draws
  // nothing.
  if (!picture_) {
    if (CorvelURLObjectStore* store = GetURLObjectStore())
      picture_ = store->GetResourceImage(kShowInvisiblesImage, kPictureTransparent);
  }
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  return TRUE;
}

void CZPrefsShowHide::DoDataExchange(CDataExchange* pDX) {
  CListPage::DoDataExchange(pDX);
  DDX_Check(pDX, kShowInvisiblesBox, showInvisibles);
}

// The box turns itself; the field follows it, so that a later click on the
// picture turns both the same way.
void CZPrefsShowHide::OnShowInvisiblesClicked() {
  displayMask ^= 1;
  sheet_->SetViewAidsMask(displayMask);
  showInvisibles = displayMask & 1;
}

void CZPrefsShowHide::FlipShowInvisibles() {
  displayMask ^= 1;
  sheet_->SetViewAidsMask(displayMask);
  showInvisibles = 1 - showInvisibles;
  CheckDlgButton(kShowInvisiblesBox, showInvisibles);
}

BOOL CZPrefsShowHide::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The whole of wParam is compared, so only a notification code of 0 in its high word matches,
  // which for a static control is STN_CLICKED.
  if (wParam == kShowInvisiblesPicture || wParam == kShowInvisiblesCaption) FlipShowInvisibles();
  return CListPage::OnCommand(wParam, lParam);
}

// The picture is the page's own painting; its control only takes the clicks.
HBRUSH CZPrefsShowHide::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (!pWnd || pWnd->GetDlgCtrlID() != kShowInvisiblesPicture) return CListPage::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CZPrefsShowHide::OnPaint() {
  CPaintDC32 dc(this);
  CWnd* place = GetDlgItem(kShowInvisiblesPicture);
  if (!picture_ || !place) return;
  SIZE size{};
  picture_->GetSize(&size);
  RECT at{};
  place->GetWindowRect(&at);
  // Only the top left corner is converted; right and bottom stay in screen coordinates, so dest is
  // built from the picture's size: 18 by 18 at (40, 30) ends at (58, 48).
  ScreenToClient(reinterpret_cast<POINT*>(&at.left));
  const RECT dest{at.left, at.top, at.left + size.cx, at.top + size.cy};
  picture_->Draw(&dc, dest, RECT{0, 0, size.cx, size.cy}, FALSE);
}
