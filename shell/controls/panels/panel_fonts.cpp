#include "shell/controls/panels/panel_fonts.h"

#include "foundation/drawing/ui_font_table.h"

namespace {

bool g_shellDialogFace2 = false;

}  // namespace

CFont* PanelFont(int set, int styleFlags) {
  UIFontTable& table = UIFontTable::Instance();
  if (table.IsInitialized()) {
    if (CFont* font = table.GetFont(set, styleFlags)) return font;
  }
  return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

CFont* GetPanelDialogFont(int styleFlags) { return PanelFont(kPanelDialogFont, styleFlags); }

bool UsePanelCustomDialogFont() {
  const UIFontEnvironment env = UIFontEnvironment::Current();
  if (env.languageCode.CompareNoCase(u"kor") == 0 && env.koreanUIOnWindows52) return true;
  if (env.windows9x && env.uiCharSet == 128 && env.languageCode.CompareNoCase(u"enu") == 0) return true;
  return g_shellDialogFace2;
}

void SetShellDialogFace2(bool isShellDialog2) { g_shellDialogFace2 = isShellDialog2; }
