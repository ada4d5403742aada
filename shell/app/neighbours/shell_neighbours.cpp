#include "shell/app/neighbours/shell_neighbours.h"

#include "engine/view/commands/display_resources.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/encodings/code_pages.h"
#include "platform/gdi/wingdi.h"
#include "platform/reg/profile.h"
#include "platform/win/paint/window_paint.h"
#include "shell/app/picture_services.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/startup/program_splash.h"

bool ShellNeighbours::InitDisplayPalette(int& bitsPerPixel, int& planes) {
  // The screen's own device context: a context made for no window is a
  // memory context here, one bit deep until a bitmap is selected.
  HDC screen = ::GetScreenDC();
  if (!screen) return false;
  bitsPerPixel = ::GetDeviceCaps(screen, BITSPIXEL);
  planes = ::GetDeviceCaps(screen, PLANES);
  // The palette lives as long as the process: a later application object
  // shares it.
  static const bool paletteMade = CreateAppPalette();
  return paletteMade;
}

bool ShellNeighbours::RegisterClipboardFormatsAndMessages() {
  // The highlight colours are enabled by the view aids of the preferences.
  GetDisplayResourceServices().viewAidsMask = [] { return static_cast<DWORD>(GetPrefsModel().invisibles.show); };
  return ::RegisterClipboardFormatsAndMessages();
}

void ShellNeighbours::InitLocale() { InitCharSets(); }

void ShellNeighbours::InitUIFontTable() { UIFontTable::Instance().Initialize(); }

void ShellNeighbours::LoadPreferenceStore() { GetPrefsModel().LoadAll(); }

bool ShellNeighbours::ConstrainLayout() {
  return pl::AppProfile().GetProfileBool(u"Layout Preferences", u"Constrain Layout", false);
}

SplashWindow* ShellNeighbours::CreateSplash(DWORD minimumMs, SplashClosedCallback onClosed) {
  return ProgramSplash::Create(minimumMs, onClosed);
}

UrlObjectStoreService* ShellNeighbours::CreateUrlObjectStore() { return NewProgramStoreSlot(); }

void ShellNeighbours::DetectDefaultBrowser(const CString&) {}

ShellNeighbours& DefaultShellNeighbours() {
  static ShellNeighbours* neighbours = new ShellNeighbours;
  return *neighbours;
}
