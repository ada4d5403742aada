// What the selection's mouse gestures take from above the view: the page
// scripts' commands (named anchors and movies open their editors through
// them) and a repeating region's entry buttons, whether the current role
// may edit only text, and the application's context menus by name. Until
// the owners install their functions nothing runs, no role restricts, and
// no menu shows.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelView;
struct Run;

struct ViewGestureServices {
  // Runs the page-script command without arguments (false: nothing ran).
  bool (*runPageCommand)(CorvelView* view, const char16_t* name) = nullptr;
  bool (*roleLimitedToText)() = nullptr;
  // Runs the command of a repeating region's tab button (0 insert, 1
  // delete, 2 move down, 3 up) for the region (false: nothing ran).
  bool (*runRepeatEntryButton)(CorvelView* view, int button, Run* region) = nullptr;
  // The menu whose first submenu a context menu of that name shows (null).
  HMENU (*findContextMenu)(const CString& name) = nullptr;
};
ViewGestureServices& GetViewGestureServices();

bool GestureRunPageCommand(CorvelView* view, const char16_t* name);
bool GestureRoleLimitedToText();
bool GestureRunRepeatEntryButton(CorvelView* view, int button, Run* region);
HMENU GestureFindContextMenu(const CString& name);
// The application's selection listeners catch up at once; the selection
// changed (through the view's selection manager, none without one).
void GestureUpdateSelectionListenersNow(CorvelView* view);
void GestureMarkSelectionChanged(CorvelView* view);
