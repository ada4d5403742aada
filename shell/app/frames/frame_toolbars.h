// The script toolbars of the program's frames. The script layer, above the
// shell, installs the hooks at start-up; a frame made without them has no
// script toolbars.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CControlBar;
class CFrameWnd;
class CWnd;
class FrameBrowser;

// One frame's toolbar windows; deleting it destroys them.
class FrameToolbars {
 public:
  virtual ~FrameToolbars() = default;

  virtual bool IsToolbarVisible(const CString& id) const = 0;
  virtual void ShowToolbar(const CString& id, bool show) = 0;
  // The same, leaving the frame's layout to the caller, who lays it out
  // once after a row of changes.
  virtual void ShowToolbarLayingOutLater(const CString& id, bool show) { ShowToolbar(id, show); }
  // A document frame losing (false) or regaining (true) activity.
  virtual void ShowFloatingToolbars(bool show) = 0;
  // Saves the layout under the container number (1: the main window).
  virtual void SaveLayout(int container) = 0;
  // An item's "image", "overImage", "disabledImage" or "tooltip".
  virtual void SetItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                                const CString& value) = 0;
  // Whether the toolbar shows an item of that id.
  virtual bool HasItem(const CString& toolbarId, const CString& itemId) const = 0;
  // The text labels under the icons, for every toolbar of the frame.
  virtual void SetShowIconLabels(bool show) = 0;
  virtual bool ShowsIconLabels() const = 0;
  // The client height of the toolbar of that id; -1 when there is none.
  virtual int ToolbarClientHeight(const CString& /*id*/) const { return -1; }
  // Every item asks its script again what it shows (nothing).
  virtual void UpdateAllItems() {}
  // A document frame's first arrangement: by the toolbars' declared order
  // and positions alone, or copied from a neighbour frame's toolbars (null:
  // the default layout). Nothing by default.
  virtual void ArrangeOnOwn() {}
  virtual void TakeFirstLayout(const FrameToolbars* /*neighbour*/) {}
  // The toolbar windows with their ids, in the list's order, for a frame
  // that stacks them in its toolbar row itself.
  virtual std::vector<std::pair<CString, CControlBar*>> RowToolbars() const { return {}; }
  // The toolbar window of that id; null when there is none.
  virtual CWnd* FindToolbar(const CString& /*id*/) const { return nullptr; }
  // The frame's browser changed (null: it has none): the toolbars hear the
  // new one's notifications from now on.
  virtual void ListenToBrowser(FrameBrowser* /*browser*/) {}
};

struct FrameToolbarHooks {
  // The main window's toolbars, docked in it; control ids are taken from the
  // counter. Null: none.
  std::unique_ptr<FrameToolbars> (*mainFrameToolbars)(CFrameWnd* frame, UINT& controlIds) = nullptr;
  // A document frame's toolbars, made hidden inside its toolbar row, which
  // shows and stacks them; not docked.
  std::unique_ptr<FrameToolbars> (*documentFrameToolbars)(CFrameWnd* frame, CWnd* row, UINT& controlIds) = nullptr;
};

FrameToolbarHooks& GetFrameToolbarHooks();
