/*
 * Pictures the printer's sheets as bitmaps and shows them one at a time in a window.
 * ShowPrintPreview measures the printer, has the page laid out and draws the sheets before it
 * creates the window, then hands them over through the window's user data. From then on
 * PreviewProcedure paints from that state, turns the sheets and frees it, and the two query
 * functions read it through the window handle.
 */
#include "media/browser/print_preview.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "media/browser/page_print.h"
#include "media/browser/tl_browser_ie_win.h"
#include "platform/afx/view.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_class_name.h"

namespace {

constexpr int kPreviewScreenDpi = 96;
constexpr int kPreviewGap = 16;

// Belongs to the preview window once that exists. Each bitmap has the size in paper, and shown
// must stay a valid index into sheets, which is not empty when a window gets it.
struct PreviewSheets {
  SIZE paper{};
  std::vector<std::unique_ptr<CBitmap>> sheets;
  int shown = 0;
};

// The class name is compared first because another window's user data would be cast to the wrong
// type. Gives null as well for a preview whose state is not yet set or already freed.
PreviewSheets* PreviewSheetsOf(HWND preview) {
  char16_t name[64] = {};
  if (!preview || !GetClassNameW(preview, name, 64) || std::u16string(name) != kPrintPreviewClass) return nullptr;
  return reinterpret_cast<PreviewSheets*>(GetWindowLongPtrW(preview, GWLP_USERDATA));
}

// The sheet, as large as the window lets it be, on the window's grey.
void PaintPreview(HWND hwnd, PreviewSheets& state) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
  FillRect(dc, &client, grey);
  DeleteObject(grey);
  if (!state.sheets.empty() && state.paper.cx > 0 && state.paper.cy > 0) {
    // At least 1, so that a window smaller than its gaps still gives a positive scale.
    const int roomX = std::max<int>(1, client.right - 2 * kPreviewGap);
    const int roomY = std::max<int>(1, client.bottom - 2 * kPreviewGap);
    // The smaller ratio keeps the whole sheet visible and in proportion. Paper of 816 by 1056 in a
    // room of 600 by 800 gives 0.735 and 0.758, so the width decides and the height comes to 776.
    const double scale =
        std::min(static_cast<double>(roomX) / state.paper.cx, static_cast<double>(roomY) / state.paper.cy);
    const int w = std::max(1, static_cast<int>(state.paper.cx * scale));
    const int h = std::max(1, static_cast<int>(state.paper.cy * scale));
    const int x = (client.right - w) / 2, y = (client.bottom - h) / 2;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, state.sheets[static_cast<size_t>(state.shown)]->GetSafeHandle());
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, w, h, memory, 0, 0, state.paper.cx, state.paper.cy, SRCCOPY);
    // The sheet's bitmap is taken out before the memory context goes, which leaves it free for the
    // next paint.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PreviewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for the messages that arrive while CreateWindowExW is still running, since the state is
  // attached after it returns.
  auto* state = reinterpret_cast<PreviewSheets*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (!state) break;
      PaintPreview(hwnd, *state);
      return 0;
    case WM_KEYDOWN: {
      if (!state) break;
      const int last = static_cast<int>(state->sheets.size()) - 1;
      int shown = state->shown;
      if (wParam == VK_NEXT || wParam == VK_RIGHT || wParam == VK_DOWN) shown = std::min(last, shown + 1);
      if (wParam == VK_PRIOR || wParam == VK_LEFT || wParam == VK_UP) shown = std::max(0, shown - 1);
      if (wParam == VK_ESCAPE) {
        // Destroying the window runs WM_NCDESTROY before the call returns, which deletes state, so
        // nothing below may touch it.
        DestroyWindow(hwnd);
        return 0;
      }
      if (shown != state->shown) {
        state->shown = shown;
        // No erase is asked for, as PaintPreview fills the whole client area itself.
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // The last message a window gets, so the state is freed here. The pointer is cleared first,
      // so no later lookup can find the deleted state.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete state;
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

HWND ShowPrintPreview(TLBrowserIEWin& browser) {
  HDC printer = CreateKeptPrinterDC();
  if (!printer) return nullptr;
  const SheetDevice device = MeasureSheetDevice(printer);
  DeleteDC(printer);
  const SheetGeometry printed = MeasureSheet(device, GetBrowserPrintSettings().margins, kPreviewScreenDpi);
  // The printer's cuts at the screen's resolution, on the whole paper.
  const auto toScreenX = [&](int x) { return static_cast<LONG>(x * kPreviewScreenDpi / std::max(1, device.dpiX)); };
  const auto toScreenY = [&](int y) { return static_cast<LONG>(y * kPreviewScreenDpi / std::max(1, device.dpiY)); };
  SheetGeometry shown = printed;
  // The printed area counts from the printable part's corner, but the bitmap pictures the whole
  // paper, so the offset is added before scaling. At 300 dpi a left of 165 with an offset of 60
  // becomes 225, or 72 screen pixels. The layout below still gets the unshifted geometry.
  shown.area = RECT{toScreenX(printed.area.left + device.offsetX), toScreenY(printed.area.top + device.offsetY),
                    toScreenX(printed.area.right + device.offsetX), toScreenY(printed.area.bottom + device.offsetY)};
  auto state = std::make_unique<PreviewSheets>();
  state->paper = SIZE{toScreenX(device.physicalWidth), toScreenY(device.physicalHeight)};
  CDC screen;
  screen.Attach(GetDC(nullptr));
  const bool laidOut = LayOutPageForSheets(browser, printed, [&](const SheetCut& cut, int pageHeight) {
    auto sheet = std::make_unique<CBitmap>();
    CDC memory;
    if (!sheet->CreateCompatibleBitmap(&screen, state->paper.cx, state->paper.cy) ||
        !memory.CreateCompatibleDC(&screen))
      return;
    CBitmap* old = memory.SelectObject(sheet.get());
    const RECT paper{0, 0, state->paper.cx, state->paper.cy};
    // A new bitmap's contents are undefined, so the paper is made white before the page is drawn.
    memory.FillSolidRect(&paper, RGB(255, 255, 255));
    DrawSheet(browser, memory, shown, cut, pageHeight);
    memory.SelectObject(old);
    state->sheets.push_back(std::move(sheet));
  });
  // Detached first, because a screen context from GetDC must be released and not deleted by the
  // CDC's destructor.
  ReleaseDC(nullptr, screen.Detach());
  if (!laidOut || state->sheets.empty()) return nullptr;

  // A window class can be registered only once under its name, so the static runs this for the
  // first preview alone.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &PreviewProcedure;
    wc.lpszClassName = kPrintPreviewClass;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  CWnd* view = browser.GetView();
  CWnd* top = view ? view->GetTopLevelParent() : nullptr;
  // The browser's top-level window becomes the owner, so the preview stays above it and is
  // destroyed with it.
  HWND preview =
      CreateWindowExW(0, kPrintPreviewClass, u"Print Preview", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                      800, top ? top->GetSafeHwnd() : nullptr, nullptr, nullptr, nullptr);
  if (!preview) return nullptr;
  // Ownership passes only now that the window exists; on the earlier returns the unique_ptr frees
  // the sheets. It must come before ShowWindow so that the first paint finds them.
  SetWindowLongPtrW(preview, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
  ShowWindow(preview, SW_SHOW);
  SetFocus(preview);
  return preview;
}

int PrintPreviewSheetCount(HWND preview) {
  const PreviewSheets* state = PreviewSheetsOf(preview);
  return state ? static_cast<int>(state->sheets.size()) : 0;
}

// Answers -1 where there is no preview, since 0 is the first sheet.
int PrintPreviewShownSheet(HWND preview) {
  const PreviewSheets* state = PreviewSheetsOf(preview);
  return state ? state->shown : -1;
}
