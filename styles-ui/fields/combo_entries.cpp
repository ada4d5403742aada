/*
 * Reads a combo box's list with window messages alone, so a bare window handle is enough. Both
 * lookups first check the window's class, then fetch entry texts through one shared helper.
 */
#include "styles-ui/fields/combo_entries.h"

#include <string_view>

#include "platform/dlg/afx_controls.h"
#include "platform/win/windows/window_class_name.h"

namespace {

CString EntryText(HWND window, int index) {
  const LRESULT length = ::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return CString();
  // The extra character makes room for the terminating null that CB_GETLBTEXT writes; the resize
  // below drops it again.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return CString(text);
}

}  // namespace

bool IsComboWindow(HWND window) {
  char16_t name[32] = {};
  return window && ::GetClassNameW(window, name, 32) > 0 && std::u16string_view(name) == u"ComboBox";
}

int FindComboEntry(HWND window, const CString& text) {
  if (!IsComboWindow(window)) return -1;
  const int count = static_cast<int>(::SendMessageW(window, CB_GETCOUNT, 0, 0));
  // A failed count is CB_ERR (-1), so the loop does not run and the result is -1.
  for (int index = 0; index < count; ++index)
    if (EntryText(window, index) == text) return index;
  return -1;
}

// text is written only on success, so a caller's earlier value survives a false result.
bool SelectedComboEntry(HWND window, CString& text) {
  if (!IsComboWindow(window)) return false;
  const int selected = static_cast<int>(::SendMessageW(window, CB_GETCURSEL, 0, 0));
  if (selected < 0) return false;
  text = EntryText(window, selected);
  return true;
}
