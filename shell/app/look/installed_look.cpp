/*
 * Forwards the UILook interface to the shell's global colour sets and drawing functions, keeping
 * no state of its own. InstallUILook has to run before code that draws through GetUILook.
 */
#include "shell/app/look/installed_look.h"

#include "foundation/drawing/ui_look.h"
#include "shell/app/look/frame_drawing.h"
#include "shell/app/look/ui_colors.h"

namespace {

class ShellLook : public UILook {
 public:
  const UIColorSet& UIColors() override { return GetUIColorSet(); }
  const ThemeColorSet& ThemeColors() override { return GetThemeColorSet(); }
  // The leading :: reaches the global function; without it the name would find this method and
  // recurse without end.
  void DrawGradient(HDC dc, const RECT& rect, COLORREF a, COLORREF b, bool vertical) override {
    ::DrawGradient(dc, rect, a, b, vertical);
  }
  void DrawFrameBackground(HDC dc, const RECT& rect) override { ::DrawFrameBackground(dc, rect); }
  void DrawFramePanel(HDC dc, const RECT& content, int headerHeight, bool plainBody, bool noBodyFill) override {
    ::DrawFramePanel(dc, content, headerHeight, plainBody, noBodyFill);
  }
  void DrawBand(HDC dc, const RECT& rect, int style, bool thin) override { ::DrawBand(dc, rect, style, thin); }
  void DrawButtonFace(HDC dc, const RECT& rect, int state) override { ::DrawButtonFace(dc, rect, state); }
};

}  // namespace

void InstallUILook() {
  // Static because SetUILook is handed a pointer; a repeated call passes the same object again.
  static ShellLook look;
  SetUILook(&look);
}
