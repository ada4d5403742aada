/*
 * Answers true once forced; otherwise it asks the current font environment on each call, testing
 * Korean first and then English on Windows 9x with character set 128.
 */
#include "foundation/drawing/custom_dialog_font.h"

#include "foundation/drawing/ui_font_table.h"

namespace {

bool& Forced() {
  static bool use = false;
  return use;
}

}  // namespace

bool UseCustomDialogFont() {
  if (Forced()) return true;
  const UIFontEnvironment env = UIFontEnvironment::Current();
  if (env.languageCode.CompareNoCase(u"kor") == 0 && env.koreanUIOnWindows52) return true;
  return env.windows9x && env.uiCharSet == 128 && env.languageCode.CompareNoCase(u"enu") == 0;
}

void SetUseCustomDialogFont(bool use) { Forced() = use; }
