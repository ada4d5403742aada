/*
 * Works out where the start page goes with integer arithmetic on a client rectangle. The content
 * rectangle is that area centred; the floating one has the panel manager cut the panels out first.
 */
#include "shell/app/startpage/start_page_area.h"

#include "platform/afx/mdi.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

void CentreStartPageRect(RECT& rect) {
  const int width = rect.right - rect.left;
  if (width > kStartPageWidth) {
    // From 10 to 661 the excess is 1, which halves to 0, giving 10 to 660.
    rect.left += (width - kStartPageWidth) / 2;
    rect.right = rect.left + kStartPageWidth;
  }
  const int height = rect.bottom - rect.top;
  if (height > kStartPageHeight) {
    rect.top += (height - kStartPageHeight) / 2;
    rect.bottom = rect.top + kStartPageHeight;
  }
}

int StartPagePanelInset(int areaWidth) {
  constexpr int kWideStartArea = 795;
  constexpr int kWideStartAreaInset = 72;
  if (areaWidth >= kWideStartArea) return kWideStartAreaInset;
  // At 794 this gives 72, so the inset meets the fixed step at 795 without a jump.
  if (areaWidth > kStartPageWidth) return (areaWidth - kStartPageWidth) / 2;
  return 0;
}

void GetStartPageContentRect(CMDIFrameWnd& mainFrame, RECT* rect) {
  ::GetClientRect(mainFrame.m_hWndMDIClient, rect);
  CentreStartPageRect(*rect);
}

void GetStartPageFloatingArea(CFloaterFrame* panelFrame, RECT* rect) {
  RECT client{0, 0, 0, 0};
  const bool hasWindow = panelFrame && panelFrame->m_hWnd;
  if (hasWindow) panelFrame->GetClientRect(&client);
  // Stays all zero without a manager, which counts as empty below and selects the client
  // rectangle.
  RECT area{0, 0, 0, 0};
  if (CFloaterManager* manager = GetFloaterManager()) area = manager->ExcludeFloatersFromRect(client, false);
  *rect = (area.right == area.left || area.bottom == area.top) ? client : area;
}
