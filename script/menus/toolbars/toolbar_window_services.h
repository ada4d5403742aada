// What the item windows take from the windows around them and that is built
// elsewhere: the editing view that gets the keyboard focus back, the style
// drop-down's entry drawing, the styles panel and the main window. Installed
// by their owners; until then the neutral answer beside each slot applies
// (for the entry drawing, the editing view's own style preview).
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CComboBox;
class CDC;
class CWnd;

struct ToolbarWindowServices {
  // Gives the keyboard focus back to the document the toolbar serves
  // (takes it off the toolbar).
  void (*focusDocument)(CWnd* toolbar) = nullptr;
  // Draws (measure false) or measures the combo box's style entry on the
  // line (-1 the selection field) in its own style into or for the
  // rectangle; the size it took.
  SIZE(*drawStyleEntry)
  (CComboBox& combo, int line, CDC* dc, const CString& style, const RECT& rect, bool selected, bool measure) = nullptr;
  // The number of styles of the styles panel (0: no panel).
  int (*stylePanelStyleCount)() = nullptr;
  // The client height of the main window; 0 when there is none.
  int (*mainWindowClientHeight)() = nullptr;
};

ToolbarWindowServices& GetToolbarWindowServices();

namespace toolbar_windows {
void FocusDocument(CWnd* toolbar);
// Line -1 is the selection field.
SIZE DrawStyleEntry(CComboBox& combo, int line, CDC* dc, const CString& style, const RECT& rect, bool selected,
                    bool measure);
// The editing view's own style preview.
SIZE DrawStyleEntryInItsStyle(CComboBox& combo, int line, CDC* dc, const CString& style, const RECT& rect,
                              bool selected, bool measure);
int StylePanelStyleCount();
int MainWindowClientHeight();
}  // namespace toolbar_windows
