// What a list view's rows show in their first column, as the user reads the
// list: for tests that check what a dialog lists.
#pragma once

#include <string>
#include <vector>

#include "platform/commctrl/list_view.h"
#include "platform/win/windows/window.h"

namespace pl {

inline std::vector<std::u16string> ListViewRowTexts(HWND list) {
  std::vector<std::u16string> texts;
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    char16_t buffer[260] = {};
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    texts.emplace_back(buffer);
  }
  return texts;
}

}  // namespace pl
