/*
 * Finds the pop-up that holds an item id, depth first through the menu tree, and refills it with
 * link targets. The refill empties the pop-up first, so it can be repeated without doubling items.
 */
#include "engine/view/commands/link_target_menu.h"

#include "foundation/strings/string_tables.h"
#include "platform/menu/menu.h"

namespace {

constexpr UINT kFirstStandardTargetItem = 21801;
constexpr int kStandardTargetTexts[] = {2093, 2096, 2097, 2098};
constexpr int kNoTargetText = 2094;
constexpr int kOtherTargetText = 2095;

}  // namespace

HMENU FindPopupHolding(HMENU menu, UINT id) {
  const int count = menu ? ::GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    if (::GetMenuItemID(menu, i) == id) return menu;
    if (HMENU found = FindPopupHolding(::GetSubMenu(menu, i), id)) return found;
  }
  return nullptr;
}

void RebuildLinkTargetMenu(HMENU popup, const std::vector<CString>& frameNames) {
  if (!popup) return;
  // Deleting from the end leaves the positions still to be deleted unchanged.
  for (int i = ::GetMenuItemCount(popup); i > 0; --i) ::DeleteMenu(popup, static_cast<UINT>(i - 1), MF_BYPOSITION);
  ::AppendMenuW(popup, MF_STRING, kNoLinkTargetItem, LookupNumberedString(kNoTargetText));
  ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  UINT id = kFirstStandardTargetItem;
  for (int text : kStandardTargetTexts) ::AppendMenuW(popup, MF_STRING, id++, LookupNumberedString(text));
  for (const CString& name : frameNames) {
    // The standard targets take 21801 to 21804, so 21805 to 21898 remain: 94 names at most. An
    // empty name uses up no id.
    if (id >= kOtherLinkTargetItem) break;
    if (!name.IsEmpty()) ::AppendMenuW(popup, MF_STRING, id++, name.GetString());
  }
  ::AppendMenuW(popup, MF_STRING, kOtherLinkTargetItem, LookupNumberedString(kOtherTargetText));
}
