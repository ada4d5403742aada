// For tests: a browser's page drawn into a memory device context, compared
// with what its page window shows, sampled every `step` pixels.
#pragma once

#include <QImage>
#include <cstdlib>

#include "media/browser/tl_browser.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/input/window_widget_qt.h"

struct DrawnContentComparison {
  bool drew = false;
  int sampled = 0;
  // Samples further than the tolerance from the shown colour.
  int differing = 0;
  // Samples that are not white.
  int inked = 0;
};

inline DrawnContentComparison CompareDrawnContent(CWnd* page, TLBrowser* browser, int step) {
  DrawnContentComparison result;
  RECT client;
  page->GetClientRect(&client);
  const QImage shown = pl::WidgetOf(page->m_hWnd)->grab().toImage();
  CClientDC screen(page);
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, client.right, client.bottom))
    return result;
  CBitmap* old = memory.SelectObject(&bitmap);
  result.drew = browser->DrawContent(&memory, &client);
  for (int y = 0; y < client.bottom; y += step) {
    for (int x = 0; x < client.right; x += step) {
      const COLORREF drawn = memory.GetPixel(x, y);
      const QColor seen = shown.pixelColor(x, y);
      const int distance = std::abs(GetRValue(drawn) - seen.red()) + std::abs(GetGValue(drawn) - seen.green()) +
                           std::abs(GetBValue(drawn) - seen.blue());
      ++result.sampled;
      result.differing += distance > 60 ? 1 : 0;
      result.inked += drawn != RGB(255, 255, 255) ? 1 : 0;
    }
  }
  memory.SelectObject(old);
  return result;
}
