#include "script/menus/toolbars/toolbar_static_text.h"

namespace {
constexpr int kTextHeight = 13;
constexpr int kOneCentredLine = 3;
constexpr UINT kRightAligned = 2;
}  // namespace

BOOL JSToolbarStaticText::CreateWnd(CWnd* parent) {
  const RECT rect{0, 0, Item().width, kTextHeight};
  if (!Create(Item().label.GetString(), WS_CHILD | WS_VISIBLE, rect, parent, ControlId())) return FALSE;
  SetTransparent(Transparent());
  SetTextMode(kOneCentredLine);
  SetAlignment(kRightAligned);
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ItemFont()), FALSE);
  return TRUE;
}
