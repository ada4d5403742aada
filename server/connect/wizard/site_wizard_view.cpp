#include "server/connect/wizard/site_wizard_view.h"

CZSiteWizardView::CZSiteWizardView(CWizardController* controller) : CWizardView(controller) { SetBanner(&band_); }

SIZE CZSiteWizardView::TitleBand::Size() const {
  const HWND area = view_.m_hWnd ? ::GetDlgItem(view_.m_hWnd, kPageArea) : nullptr;
  if (!area) return {0, 0};
  RECT place{};
  ::GetWindowRect(area, &place);
  ::MapWindowPoints(nullptr, view_.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  return {0, place.top};
}
