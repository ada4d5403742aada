// Widths of texts as a window draws them: a device context of the window
// with the given font chosen into it (none: the context's own).
#pragma once

#include <string_view>

#include "foundation/strings/menu_text.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/paint/window_paint.h"

class WindowTextMeasure final : public ITextMeasure {
 public:
  WindowTextMeasure(HWND window, HGDIOBJ font) : window_(window), dc_(::GetDC(window)) {
    replaced_ = dc_ && font ? ::SelectObject(dc_, font) : nullptr;
  }
  ~WindowTextMeasure() {
    if (replaced_) ::SelectObject(dc_, replaced_);
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowTextMeasure(const WindowTextMeasure&) = delete;
  WindowTextMeasure& operator=(const WindowTextMeasure&) = delete;

  bool IsReady() const { return dc_ != nullptr; }
  int TextWidth(std::u16string_view text) const override {
    SIZE size{};
    if (dc_) ::GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ replaced_ = nullptr;
};
