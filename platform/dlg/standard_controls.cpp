/*
 * Registers the window classes of the standard controls, once for the process, and finds the
 * siblings that share a WS_GROUP group with a control.
 */
#include <mutex>

#include "platform/dlg/control_kinds.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_pos.h"

namespace pl {

void RegisterStandardControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    const struct {
      LPCWSTR name;
      WNDPROC procedure;
      UINT style;
    } classes[] = {
        {u"Button", ButtonProcedure(), CS_DBLCLKS},
        {u"Edit", EditProcedure(), CS_DBLCLKS},
        {u"Static", StaticProcedure(), 0},
        {u"ListBox", ListBoxProcedure(), CS_DBLCLKS},
        {u"ComboBox", ComboBoxProcedure(), CS_DBLCLKS},
        {u"ComboBoxEx32", ComboBoxExProcedure(), CS_DBLCLKS},
        {u"ScrollBar", ScrollBarProcedure(), CS_DBLCLKS},
    };
    for (const auto& c : classes) {
      WNDCLASSW wc{};
      wc.style = c.style;
      wc.lpfnWndProc = c.procedure;
      wc.lpszClassName = c.name;
      RegisterClassW(&wc);
    }
  });
}

// Goes back from the member to the nearest sibling with WS_GROUP, or to the first child, then
// forward up to the next one with it. With the style on A and D of A, B, C, D, asking for C gives
// A, B, C. A window that is no child of the parent gives an empty list.
std::vector<HWND> GroupOf(HWND parent, HWND member) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  size_t at = 0;
  while (at < children.size() && children[at] != member) ++at;
  if (at == children.size()) return {};
  size_t first = at;
  while (first > 0 && !(GetWindowLongPtrW(children[first], GWL_STYLE) & WS_GROUP)) --first;
  std::vector<HWND> group{children[first]};
  // Starts past the first member, whose own WS_GROUP would end the loop at once.
  for (size_t i = first + 1; i < children.size() && !(GetWindowLongPtrW(children[i], GWL_STYLE) & WS_GROUP); ++i) {
    group.push_back(children[i]);
  }
  return group;
}

}  // namespace pl
