// The document frame and the program's palette: realised when the frame
// comes forward or another window changed the system palette; a change of
// the screen's colours has every editing view drawn again.
#include "foundation/drawing/app_colors.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"

namespace {

// Registering the same string gives the same message number in every process of the session, so
// the broadcast below is understood beyond this process.
const UINT g_framePaletteChangedMessage = ::RegisterWindowMessageW(u"_corvel_palette_changed_");

}  // namespace

UINT CZCorvelFrame::PaletteChangedMessage() { return g_framePaletteChangedMessage; }

// Returns true only when realising changed system palette entries. Without a palette or a device
// context it returns false and repaints nothing.
bool CZCorvelFrame::RealiseAppPalette() {
  CPalette* palette = GetAppPalette();
  if (palette == nullptr || palette->m_hObject == nullptr) return false;
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return false;
  HPALETTE previous = ::SelectPalette(dc, *palette, FALSE);
  // RealizePalette returns the number of entries it remapped, or GDI_ERROR on failure; 0 means the
  // screen already matches, so no repaint is needed.
  const UINT changed = ::RealizePalette(dc);
  const bool coloursChanged = changed != 0 && changed != GDI_ERROR;
  if (coloursChanged) RepaintForPaletteChange();
  // The program's palette must not stay selected in the device context once it is released, so the
  // earlier one goes back first.
  if (previous != nullptr) {
    ::SelectPalette(dc, previous, FALSE);
    ::RealizePalette(dc);
  }
  ::ReleaseDC(m_hWnd, dc);
  return coloursChanged;
}

void CZCorvelFrame::RepaintForPaletteChange() {
  const CorvelApp* app = GetCorvelApp();
  if (CorvelFrameManager* manager = app != nullptr ? app->GetFrameManager() : nullptr) {
    manager->ForEachFrame([](CorvelFrame* frame) {
      if (auto* own = dynamic_cast<CZCorvelFrame*>(frame)) own->InvalidateDocumentViews();
      return 0;
    });
  }
  ::PostMessageW(HWND_BROADCAST, g_framePaletteChangedMessage, 0, 0);
}

LRESULT CZCorvelFrame::OnQueryNewPalette(WPARAM wParam, LPARAM lParam) {
  RealiseAppPalette();
  return DefWindowProc(WM_QUERYNEWPALETTE, wParam, lParam);
}

LRESULT CZCorvelFrame::OnPaletteChanged(WPARAM changer, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_PALETTECHANGED, changer, lParam);
  // Realising here makes Windows send this message again with this frame as the changer; answering
  // that one too would set off an endless round.
  if (reinterpret_cast<HWND>(changer) != m_hWnd) RealiseAppPalette();
  return result;
}
