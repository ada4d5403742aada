/*
 * Takes the colour of one screen pixel and rounds colours to the web-safe palette, with a small
 * state that swaps the cursor in on Begin and back on End; picks made through that state do
 * nothing outside the pair.
 */
#include "shell/controls/buttons/screen_color_sampler.h"

#include "platform/gdi/display_dc.h"
#include "platform/res/resource_library.h"
#include "shell/controls/services/control_services.h"

namespace {

constexpr int kWebSafeStep = 51;

// Multiples of 51 run from 0 to 255, so rounding up cannot pass a byte: 230 leaves 26, more than
// 25, and goes up by 25 to 255; 76 leaves 25 and falls to 51.
BYTE SnapComponent(BYTE value) {
  const int rest = value % kWebSafeStep;
  return static_cast<BYTE>(rest > kWebSafeStep / 2 ? value + (kWebSafeStep - rest) : value - rest);
}

}  // namespace

void ScreenColorSampler::EyedropperState::Begin() {
  // A second Begin would otherwise store the eyedropper itself as the cursor to restore.
  if (isActive) return;
  const HCURSOR eyedropper =
      LoadCursorW(GetResourceLibraryHandle(), MAKEINTRESOURCEW(ScreenColorSampler::kEyedropperCursor));
  if (!eyedropper) return;
  previousCursor = SetCursor(eyedropper);
  isActive = 1;
}

void ScreenColorSampler::EyedropperState::End() {
  if (!isActive) return;
  SetCursor(previousCursor);
  isActive = 0;
}

void ScreenColorSampler::EyedropperState::PickIfActive(int x, int y, HTMLColor* colour) const {
  if (isActive) PickScreenColor(x, y, colour);
}

void ScreenColorSampler::PickScreenColor(int x, int y, HTMLColor* colour) {
  const HDC display = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return;
  // Off the display the answer is CLR_INVALID, every bit set: white.
  const COLORREF pixel = GetPixel(display, x, y);
  DeleteDC(display);
  colour->red = GetRValue(pixel);
  colour->green = GetGValue(pixel);
  colour->blue = GetBValue(pixel);
  colour->unset = 0;
}

void ScreenColorSampler::SnapToWebSafe(HTMLColor* colour) {
  if (colour->unset == 1) return;
  colour->red = SnapComponent(colour->red);
  colour->green = SnapComponent(colour->green);
  colour->blue = SnapComponent(colour->blue);
  colour->unset = 0;
}
