/*
 * Measures and draws toolbar labels in the same font, font 0 of the shared table, so that a
 * measured size fits the drawn text. Both functions select the font into the caller's DC for the
 * call and then put the old one back.
 */
#include "shell/controls/texts/toolbar_text.h"

#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/sys_colors.h"

namespace {

CFont* ToolbarLabelFont() {
  UIFontTable& fonts = UIFontTable::Instance();
  // Whichever comes first, measuring or drawing, initializes the table.
  if (!fonts.IsInitialized()) fonts.Initialize();
  return fonts.GetFont(0, 0);
}

}  // namespace

SIZE* MeasureToolbarText(SIZE* out, CDC* dc, const CString* text) {
  CDC memory;
  if (!dc) {
    memory.CreateCompatibleDC(nullptr);
    dc = &memory;
  }
  CFont* old = dc->SelectObject(ToolbarLabelFont());
  const bool empty = !text || text->IsEmpty();
  // The sample only supplies a line height; its width is set to 0 below.
  const CString& measured = empty ? CString(u"Ag") : *text;
  *out = dc->GetTextExtent(measured.GetString(), measured.GetLength());
  if (empty) out->cx = 0;
  dc->SelectObject(old);
  return out;
}

void DrawToolbarText(CDC* dc, const CString& text, RECT* rect) {
  if (!dc || text.IsEmpty() || !rect) return;
  CFont* oldFont = dc->SelectObject(ToolbarLabelFont());
  const COLORREF oldColor = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // Without DT_NOCLIP the text is cut off at the edges of rect.
  dc->DrawText(text.GetString(), text.GetLength(), rect, DT_SINGLELINE | DT_VCENTER);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);
}
