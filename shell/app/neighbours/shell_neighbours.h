// What the application object takes from subsystems that are built on top of
// it or not built yet: the display palette and the registered clipboard
// formats (editing view), the preference store and the splash window (the
// shell's preferences and frames), the URL object store (images), the
// preview browsers (embedded browser) and the current role's settings (site
// administration), plus the foundation's locale and font set-up. Each
// answer of this base class is the neutral one stated beside it; the owners
// derive from it, and tests hand the application a double.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// The store of loaded page resources, as far as the application drives it.
class UrlObjectStoreService {
 public:
  virtual ~UrlObjectStoreService() = default;
  // Bit 2 purges at once; bit 1 alone schedules a purge in idle time.
  virtual int SchedulePurge(int flags) = 0;
};

// The splash window. It closes itself (and tells the application through
// the closing notification it was made with) and frees itself.
class SplashWindow {
 public:
  virtual ~SplashWindow() = default;
  virtual void Activate() = 0;
  // Closes once the minimum display time has passed (at once when it has).
  virtual void RequestClose() = 0;
  // Closes at once (program exit).
  virtual void CloseNow() = 0;
};

using SplashClosedCallback = void (*)();

class ShellNeighbours {
 public:
  virtual ~ShellNeighbours() = default;

  // The display palette: the screen's bits per pixel and colour planes;
  // false when the palette cannot be made or was made before (the screen's
  // values, once per process).
  virtual bool InitDisplayPalette(int& bitsPerPixel, int& planes);
  // The program's clipboard formats and registered window messages; false
  // after showing numbered text 11547 (the four registered messages).
  virtual bool RegisterClipboardFormatsAndMessages();

  // Code pages and the language flags of the user interface (the
  // foundation's set-up), and the interface font table.
  virtual void InitLocale();
  virtual void InitUIFontTable();

  // Every preference group read from the registry into the program's
  // preferences model, and "Layout Preferences" / "Constrain Layout" (from
  // the profile, default FALSE).
  virtual void LoadPreferenceStore();
  virtual bool ConstrainLayout();

  // A splash shown at least minimumMs (the program's picture; null when
  // its window cannot be made).
  virtual SplashWindow* CreateSplash(DWORD minimumMs, SplashClosedCallback onClosed);

  // A new URL object store (the program's: the slot of the store its
  // picture services start).
  virtual UrlObjectStoreService* CreateUrlObjectStore();

  // Makes the system's web browser the primary preview browser under the
  // name when the preview list has none (nothing).
  virtual void DetectDefaultBrowser(const CString& browserName);

  // The current user's role in the site of the active page has
  // "edit_text_only_in_non_templates" (false).
  virtual bool RoleEditsTextOnlyInNonTemplates() { return false; }
};

// The neighbours an application starts with.
ShellNeighbours& DefaultShellNeighbours();
