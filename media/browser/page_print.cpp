/*
 * Prints the browser's page by resizing its live view to the sheet's layout width, measuring it
 * and drawing it one cut at a time. The view is put back when the layout scope ends, so cuts are
 * meant to be drawn inside the callback of LayOutPageForSheets. One settings object holds the
 * printer handles and margins; both dialogs start from it and write back to it, and
 * CreateKeptPrinterDC reads it. PrintBrowsedPage joins the parts: dialog, sheet geometry, then a
 * job around the layout, with one flag that stops the job at the first failed call.
 */
#include "media/browser/page_print.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/layout/lines/view_block_list.h"
#include "media/browser/browse_page_view.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/afx/view.h"
#include "platform/dlg/print_dialogs.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/printing.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kPrintScreenDpi = 96;
// The height a window of no size is given to be laid out at, and how often
// a page whose layout follows the window's height is measured again.
constexpr int kSheetWindowHeight = 600;
constexpr int kLayoutPasses = 3;

// The page view at the sheet's width and as tall as the page, without
// bars, for as long as the scope lasts.
class SheetLayoutScope {
 public:
  SheetLayoutScope(BrowsePageView& view, int width) : view_(view) {
    view_.GetWindowRect(&saved_);
    CWnd* parent = view_.GetParent();
    POINT corners[2] = {{saved_.left, saved_.top}, {saved_.right, saved_.bottom}};
    // GetWindowRect gives screen coordinates, but MoveWindow places a child relative to its
    // parent's client area, so the saved corners are converted for the destructor's use.
    if (parent) {
      parent->ScreenToClient(&corners[0]);
      parent->ScreenToClient(&corners[1]);
    }
    saved_ = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    savedScroll_ = view_.GetScrollPosition();
    savedBars_ = view_.SetBarMode(CScrollView32::kBarNever);
    // The view lays out only as far down as it shows: the whole page is laid
    // out at the sheet's width, and the window made as tall as the page, so
    // that the page draws whole. A page whose layout follows the window's
    // height is measured again at its own height.
    int height = std::max<int>(kSheetWindowHeight, saved_.bottom - saved_.top);
    // A page measured at 2000 in a window of 600 gets a window of 2000 and is measured again; 2000
    // once more ends the loop with the window already right. If the passes never agree, the move
    // after the loop applies the last height measured.
    for (int pass = 0; pass < kLayoutPasses; ++pass) {
      view_.MoveWindow(0, 0, width, height, FALSE);
      SIZE whole{};
      // Falls back to the view's present logical height when the whole page can't be measured, and
      // is at least 1 so that the page never has zero height.
      pageHeight_ = std::max<int>(1, view_.MeasureWholePage(&whole) ? whole.cy : view_.GetTotalLogicalSize().cy);
      if (pageHeight_ == height) return;
      height = pageHeight_;
    }
    view_.MoveWindow(0, 0, width, pageHeight_, FALSE);
  }
  ~SheetLayoutScope() {
    view_.MoveWindow(saved_, FALSE);
    view_.SetBarMode(savedBars_);
    // Scrolled last, once the size and bars under which the position was read are back.
    view_.ScrollToPosition(savedScroll_);
    view_.Invalidate(FALSE);
  }
  SheetLayoutScope(const SheetLayoutScope&) = delete;
  SheetLayoutScope& operator=(const SheetLayoutScope&) = delete;
  int PageHeight() const { return pageHeight_; }
  // Describes the layout at the sheet's width, so it must be called while the scope lasts; without
  // a block list there are no lines.
  std::vector<LineSpan> Lines() const {
    ViewBlockList* list = view_.GetBlockList();
    return list ? CollectLineSpans(*list) : std::vector<LineSpan>{};
  }

 private:
  BrowsePageView& view_;
  RECT saved_{};
  POINT savedScroll_{};
  int savedBars_ = CScrollView32::kBarWhenNeeded;
  int pageHeight_ = 0;
};

std::u16string KeptDeviceName(HGLOBAL devNames) {
  const auto* names = devNames ? static_cast<const DEVNAMES*>(GlobalLock(devNames)) : nullptr;
  if (!names) return {};
  // wDeviceOffset counts characters from the start of the structure, hence the cast before the
  // addition. The name is copied before the memory is unlocked.
  std::u16string device(reinterpret_cast<const char16_t*>(names) + names->wDeviceOffset);
  GlobalUnlock(devNames);
  return device;
}

HWND PrintDialogOwner(TLBrowserIEWin& browser) {
  CWnd* view = browser.GetView();
  CWnd* top = view ? view->GetTopLevelParent() : nullptr;
  return top ? top->GetSafeHwnd() : nullptr;
}

// Without a printer neither dialog can open: the user is told so instead
// of seeing nothing happen.
void TellWhenNoPrinter() {
  // A plain cancel leaves this error code at 0, so only a missing default printer brings up the
  // message. Call it right after the failed dialog, before another common dialog replaces the
  // code.
  if (CommDlgExtendedError() == PDERR_NODEFAULTPRN)
    AfxMessageBox(u"No printer is installed. Add a printer, then try again.", MB_OK | MB_ICONEXCLAMATION);
}

CString PrintJobName(TLBrowserIEWin& browser) {
  CString name;
  browser.GetTitle(name);
  if (name.IsEmpty()) browser.GetURL(name);
  return name;
}

}  // namespace

BrowserPrintSettings& GetBrowserPrintSettings() {
  static BrowserPrintSettings settings;
  return settings;
}

HDC CreateKeptPrinterDC() {
  BrowserPrintSettings& kept = GetBrowserPrintSettings();
  if (!kept.devNames) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    // Fills in the default printer's handles without showing a dialog. Both handles must be null
    // on entry, as the zeroed structure makes them.
    pd.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgW(&pd)) return nullptr;
    kept.devMode = pd.hDevMode;
    kept.devNames = pd.hDevNames;
  }
  const std::u16string device = KeptDeviceName(kept.devNames);
  const void* devmode = kept.devMode ? GlobalLock(kept.devMode) : nullptr;
  HDC dc = CreateDCW(nullptr, device.c_str(), nullptr, devmode);
  if (devmode) GlobalUnlock(kept.devMode);
  return dc;
}

SheetDevice MeasureSheetDevice(HDC dc) {
  SheetDevice device;
  device.width = GetDeviceCaps(dc, HORZRES);
  device.height = GetDeviceCaps(dc, VERTRES);
  device.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  device.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  // A device that reports no physical size, or one below its printable area, gets the printable
  // size instead.
  device.physicalWidth = std::max(device.width, GetDeviceCaps(dc, PHYSICALWIDTH));
  device.physicalHeight = std::max(device.height, GetDeviceCaps(dc, PHYSICALHEIGHT));
  device.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  device.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  return device;
}

bool LayOutPageForSheets(TLBrowserIEWin& browser, const SheetGeometry& geometry,
                         const std::function<void(const SheetCut& cut, int pageHeight)>& draw) {
  BrowsePageView* view = browser.PageView() ? browser.PageView()->PageView() : nullptr;
  if (!view || !view->GetSafeHwnd() || geometry.layoutWidth <= 0) return false;
  SheetLayoutScope layout(*view, geometry.layoutWidth);
  for (const SheetCut& cut : CutIntoSheets(layout.PageHeight(), geometry.sheetHeight, layout.Lines()))
    draw(cut, layout.PageHeight());
  return true;
}

BOOL DrawSheet(TLBrowserIEWin& browser, CDC& dc, const SheetGeometry& geometry, const SheetCut& cut, int pageHeight) {
  const RECT& area = geometry.area;
  // With an area 3000 high and a sheetHeight of 1000 the scale is 3. A cut at 1000, 980 high, of a
  // page of 2500 puts the page from 3000 above the area's top to 4500 below it, and clips to the
  // first 2940.
  const double scale = static_cast<double>(area.bottom - area.top) / geometry.sheetHeight;
  const auto scaled = [scale](int pixels) { return static_cast<LONG>(std::lround(pixels * scale)); };
  // The whole page, moved up by the cut's top and clipped to the cut.
  const RECT page{area.left, area.top - scaled(cut.top), area.right, area.top - scaled(cut.top) + scaled(pageHeight)};
  const RECT clip{area.left, area.top, area.right, area.top + scaled(cut.height)};
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&clip);
  // An empty cut counts as drawn, so it doesn't end the job.
  const BOOL drawn = cut.height <= 0 || browser.DrawContent(&dc, &page);
  dc.RestoreDC(saved);
  return drawn;
}

bool PrintBrowsedPage(TLBrowserIEWin& browser) {
  if (!browser.PageView() || !browser.PageView()->HasPage()) return false;
  BrowserPrintSettings& kept = GetBrowserPrintSettings();
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = PrintDialogOwner(browser);
  pd.hDevMode = kept.devMode;
  pd.hDevNames = kept.devNames;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nMinPage = 1;
  // The number of sheets is known only after layout, which needs the printer chosen here, so the
  // dialog accepts the widest range.
  pd.nMaxPage = 0xFFFF;
  pd.nFromPage = pd.nToPage = 1;
  pd.nCopies = 1;
  const BOOL chosen = PrintDlgW(&pd);
  if (!chosen) TellWhenNoPrinter();
  // Taken back before the result is tested, so the settings hold whatever handles the dialog left,
  // even after a cancel.
  kept.devMode = pd.hDevMode;
  kept.devNames = pd.hDevNames;
  if (!chosen || !pd.hDC) return false;

  CDC dc;
  dc.Attach(pd.hDC);
  const SheetGeometry geometry = MeasureSheet(MeasureSheetDevice(pd.hDC), kept.margins, kPrintScreenDpi);
  const CString name = PrintJobName(browser);
  DOCINFOW info{sizeof info, name.GetString(), nullptr, nullptr, 0};
  bool printed = StartDocW(pd.hDC, &info) > 0;
  const bool ranged = (pd.Flags & PD_PAGENUMS) != 0;
  const int copies = std::max<int>(1, pd.nCopies);
  const bool collate = (pd.Flags & PD_COLLATE) != 0;
  // Collated copies repeat the whole run of sheets, the others each sheet.
  for (int run = 0; printed && run < (collate ? copies : 1); ++run) {
    int number = 0;
    LayOutPageForSheets(browser, geometry, [&](const SheetCut& cut, int pageHeight) {
      // Counted before the range test, so skipped sheets keep their numbers: for pages 2 to 3 the
      // first sheet is passed over. After a failure the remaining cuts still arrive here and are
      // ignored.
      ++number;
      if (!printed || (ranged && (number < pd.nFromPage || number > pd.nToPage))) return;
      for (int copy = 0; printed && copy < (collate ? 1 : copies); ++copy) {
        printed = StartPage(pd.hDC) > 0 && DrawSheet(browser, dc, geometry, cut, pageHeight) && EndPage(pd.hDC) > 0;
      }
    });
  }
  if (printed)
    printed = EndDoc(pd.hDC) > 0;
  else
    AbortDoc(pd.hDC);
  // Detached first, so that the CDC no longer owns the handle when it is destroyed and the DC is
  // deleted once.
  DeleteDC(dc.Detach());
  return printed;
}

bool SetUpBrowsedPage(TLBrowserIEWin& browser) {
  BrowserPrintSettings& kept = GetBrowserPrintSettings();
  PAGESETUPDLGW psd{};
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = PrintDialogOwner(browser);
  psd.hDevMode = kept.devMode;
  psd.hDevNames = kept.devNames;
  // Has the dialog start from the kept margins and use their unit, so rtMargin is copied both ways
  // without conversion.
  psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  psd.rtMargin = kept.margins;
  if (!PageSetupDlgW(&psd)) {
    TellWhenNoPrinter();
    return false;
  }
  kept.devMode = psd.hDevMode;
  kept.devNames = psd.hDevNames;
  kept.margins = psd.rtMargin;
  return true;
}
