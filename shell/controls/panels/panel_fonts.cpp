/*
 * Takes a panel font from the shared table, or the stock GUI font when the table is not ready or
 * has no such font.
 */
#include "shell/controls/panels/panel_fonts.h"

#include "foundation/drawing/ui_font_table.h"

CFont* PanelFont(int set, int styleFlags) {
  UIFontTable& table = UIFontTable::Instance();
  if (table.IsInitialized()) {
    if (CFont* font = table.GetFont(set, styleFlags)) return font;
  }
  return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

CFont* GetPanelDialogFont(int styleFlags) { return PanelFont(kPanelDialogFont, styleFlags); }
