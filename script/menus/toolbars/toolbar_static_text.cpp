/*
 * Creates the label window of a toolbar text item and sets its text, font kind and alignment once
 * the window exists.
 */
#include "script/menus/toolbars/toolbar_static_text.h"

namespace {
constexpr int kTextHeight = 13;
constexpr int kToolbarLabelFont = 3;
}  // namespace

BOOL JSToolbarStaticText::CreateWnd(CWnd* parent) {
  const RECT rect{0, 0, Item().width, kTextHeight};
  if (!Create(rect, parent, ControlId())) return FALSE;
  SetText(Item().label);
  SetFontKind(kToolbarLabelFont);
  SetFormat(DT_RIGHT);
  if (Transparent()) SetTransparentOwner(parent->m_hWnd);
  return TRUE;
}
