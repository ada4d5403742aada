/*
 * Paints the white band of the wizard's frame with its banner picture and colours the title lines
 * to match. The constructor takes the picture from the image store and the destructor releases it;
 * without a store or a picture the band is painted alone. TitleBand::Size is what the base class
 * is given through SetBanner and also the height OnPaint fills, so the two agree.
 */
#include "server/connect/wizard/site_wizard_view.h"

#include <algorithm>

#include "foundation/drawing/dc32.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/win/paint/window_paint.h"

namespace {

constexpr COLORREF kBandColour = RGB(255, 255, 255);
constexpr COLORREF kTitleColour = RGB(0, 0, 0);

}  // namespace

BEGIN_MESSAGE_MAP(CZSiteWizardView, CWizardView)
ON_WM_PAINT()
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColor)
END_MESSAGE_MAP()

CZSiteWizardView::CZSiteWizardView(CWizardController* controller, UINT bannerImage)
    : CWizardView(controller), bannerImage_(bannerImage) {
  SetBanner(&band_);
  if (CorvelURLObjectStore* store = GetURLObjectStore())
    banner_ = store->GetResourceImage(static_cast<int>(bannerImage), kBandColour);
}

CZSiteWizardView::~CZSiteWizardView() {
  if (banner_) banner_->Release();
}

SIZE CZSiteWizardView::BannerSize() const {
  SIZE size{0, 0};
  // A picture with flag 1 set counts as having no size, and OnPaint then leaves it out.
  if (banner_ && !(banner_->GetFlags() & 1)) banner_->GetSize(&size);
  return size;
}

SIZE CZSiteWizardView::TitleBand::Size() const {
  const SIZE banner = view_.BannerSize();
  const HWND area = view_.m_hWnd ? ::GetDlgItem(view_.m_hWnd, kPageArea) : nullptr;
  RECT place{};
  if (area) {
    ::GetWindowRect(area, &place);
    ::MapWindowPoints(nullptr, view_.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  }
  // The top of the page area in the view's own coordinates is the height above it: a banner 50
  // high over an area starting at 64 gives 64. Without a window or page area it is 0 and the
  // banner decides.
  return {banner.cx, std::max(banner.cy, place.top)};
}

void CZSiteWizardView::OnPaint() {
  PAINTSTRUCT paint;
  const HDC target = ::BeginPaint(m_hWnd, &paint);
  if (target) {
    RECT client{};
    GetClientRect(&client);
    CDC32 dc;
    dc.Attach(target);
    const RECT white{0, 0, client.right, band_.Size().cy};
    dc.FillSolidRect(&white, kBandColour);
    const SIZE banner = BannerSize();
    if (banner.cx > 0 && banner.cy > 0)
      banner_->Draw(&dc, RECT{0, 0, banner.cx, banner.cy}, RECT{0, 0, banner.cx, banner.cy}, FALSE);
    // The handle belongs to BeginPaint, so the wrapper lets go of it before EndPaint.
    dc.Detach();
  }
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CZSiteWizardView::OnStaticColor(WPARAM dc, LPARAM control) {
  const HWND window = reinterpret_cast<HWND>(control);
  if (window != title_.m_hWnd && window != subtitle_.m_hWnd) return Default();
  ::SetTextColor(reinterpret_cast<HDC>(dc), kTitleColour);
  ::SetBkColor(reinterpret_cast<HDC>(dc), kBandColour);
  // The system paints with this brush after the handler has returned, so it is a member and not a
  // local.
  return reinterpret_cast<LRESULT>(white_.m_hObject);
}
