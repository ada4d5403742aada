// What the FTP log window takes from its neighbours: the site window it
// belongs to (its rectangle, font and log flag, its handling of the log's
// activation) and the script-defined menus (the log's menu and the
// commands of its items). Each is installed by its owner.
#pragma once

#include "platform/afx/cmd_target.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/gdi/wingdi.h"

class CWnd;

class FtpLogSiteWindow {
 public:
  virtual ~FtpLogSiteWindow() = default;
  virtual CWnd* GetWindow() = 0;
  // The font of the site window's controls; null for the system's.
  virtual HFONT GetFont() = 0;
  // Set while the site window is to bring the log back when activated.
  virtual int GetLogFlag() const = 0;
  virtual void SetLogFlag(int flag) = 0;
  // Whether the window is an editor frame or a floating panel's frame.
  virtual bool IsEditorOrPanelFrame(HWND window) = 0;
  // The site window's own handling of a deactivation the log had.
  virtual void OnLogDeactivated(UINT state, HWND other, BOOL minimized) = 0;
  // The program's shared palette (null when it has none), and the site
  // window's part of a palette query and of a palette change.
  virtual HPALETTE GetSharedPalette() = 0;
  virtual void OnQueryNewPalette() = 0;
  virtual void BroadcastPaletteChanged(HWND changedBy) = 0;
};

// The menus of the script-defined menu files.
class FtpLogMenus {
 public:
  virtual ~FtpLogMenus() = default;
  // The menu built for the id, or null.
  virtual HMENU FindMenu(const CString& id) = 0;
  // Runs the script command of a menu item (ids 27000-28999, 29000-29499).
  virtual void OnCommand(UINT id) = 0;
  virtual void OnUpdateCommand(CCmdUI* cmdUI) = 0;
};

// Null until the menus are built.
FtpLogMenus* GetFtpLogMenus();
void SetFtpLogMenus(FtpLogMenus* menus);
