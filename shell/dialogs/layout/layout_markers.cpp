/*
 * Tells layout markers from ordinary controls by their window text, with an id range as the
 * fallback, and gives a child's rectangle in the coordinates the layout works in.
 */
#include "shell/dialogs/layout/layout_markers.h"

#include "platform/dlg/dialog_manager.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/services/window_text_safe.h"

LayoutMarkerKind ClassifyLayoutChild(HWND child) {
  static const struct {
    const char16_t* word;
    LayoutMarkerKind kind;
  } kWords[] = {
      {u"divide", kMarkerDivide},     {u"anchor", kMarkerAnchor},
      {u"splitter", kMarkerSplitter}, {u"splitterblock", kMarkerSplitterBlock},
      {u"<ctrl>", kMarkerControl},
  };
  CString text;
  GetWindowTextSafe(child, text);
  for (const auto& word : kWords) {
    if (text.CompareNoCase(word.word) == 0) return word.kind;
  }
  const int id = ::GetDlgCtrlID(child);
  // Reached only when no word matched, so a marker word outranks the id: a child with id 28046 and
  // the text "anchor" is an anchor.
  return (id >= 28045 && id <= 28048) ? kMarkerDivide : kMarkerControl;
}

RECT ChildRectInParent(HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  // A window without a parent keeps its screen coordinates.
  if (const HWND parent = ::GetParent(child)) {
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r.right));
  }
  return r;
}
