// What the editing view asks of an item under the mouse: the selection a
// click makes, the cursor to show, and the edit host through which an item
// records the edits that a drag ends in. The view is built above the layout
// library and implements the host.
#pragma once

#include <functional>

#include "engine/model/positions/run_pos.h"
#include "engine/model/selection/rect_transformer.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class HTMLTagRules;
class LockedRegionQueries;

// System cursor ids the items answer (the sizing ones beside the box
// trackers').
inline constexpr int kCursorArrow = 32512;
inline constexpr int kCursorIBeam = 32513;
inline constexpr int kCursorCross = 32515;
inline constexpr int kCursorSizeAll = 32646;

// Virtual-key codes the tracking reads.
inline constexpr int kKeyShift = 0x10;
inline constexpr int kKeyControl = 0x11;
inline constexpr int kKeyEscape = 0x1B;

// The selection a click on an item makes: a caret (start == end) or the
// item as an object, with the two caret rectangles in view coordinates.
struct ItemHit {
  const HTMLTagRules* tagRules = nullptr;  // in: the document's, when known
  RunPos start;
  RunPos end;
  RECT startCaret{0, 0, 0, 0};
  RECT endCaret{0, 0, 0, 0};
  int object = 0;      // the item is selected as a whole
  int objectKind = 0;  // 2: an item with edge zones
};

// What the view says when it asks an item for its context menu.
struct ContextMenuQuery {
  POINT point{0, 0};                           // the mouse, view coordinates
  bool cellSelection = false;                  // the view's selection is a table-cell selection
  bool bothCellEnds = false;                   // ... and both of its cell ends are set
  const LockedRegionQueries* locks = nullptr;  // the document's; null when none
  // Whether the script menus hold one of the name; none without a lookup.
  std::function<bool(const char16_t* name)> menuExists;
};

// The view an item edits through.
class ItemEditHost {
 public:
  virtual ~ItemEditHost() = default;
  virtual CorvelDoc* GetDocument() = 0;
  // Whether the key is held now.
  virtual bool IsKeyDown(int virtualKey) = 0;
  // A rectangle in view coordinates to repaint.
  virtual void InvalidateRect(const RECT& r, bool updateNow) = 0;
  // The image item's properties command; a host without dialogs has none.
  virtual void ShowImageProperties(Run* /*image*/) {}
};
