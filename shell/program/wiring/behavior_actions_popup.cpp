/*
 * Fills the Insert menu's behavior pop-up with a copy of the controller's actions menu and runs
 * the action chosen there. The frame menu code calls in through three hooks: PreparePopup refills
 * the pop-up before it shows, OwnsItem tells whether a command id belongs to an action, and
 * RunItem starts the Behavior command. The copied items keep their command ids, which is how a
 * chosen item is traced back to its file in the controller's catalog.
 */
#include "shell/program/wiring/behavior_actions_popup.h"

#include <algorithm>
#include <string>

#include "extensions-ui/behaviors/behavior_doc_template.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/menu/menu.h"
#include "script/commands/run_js_command.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "shell/app/frames/document/frame_script_menus.h"

namespace {

CString ItemText(HMENU menu, int position) {
  // Without a buffer the call returns the length, not counting the terminator. The second call
  // passes one more than that, and the extra place is the string's own terminator.
  std::u16string text(static_cast<size_t>(::GetMenuStringW(menu, position, nullptr, 0, MF_BYPOSITION)), u'\0');
  ::GetMenuStringW(menu, position, text.data(), static_cast<int>(text.size()) + 1, MF_BYPOSITION);
  return CString(text.c_str());
}

// The pop-up is the actions menu's copy, so that the menu file's reloads
// never destroy the controller's menu.
void CopyItems(HMENU from, HMENU to) {
  const int count = ::GetMenuItemCount(from);
  for (int position = 0; position < count; ++position) {
    const UINT state = ::GetMenuState(from, position, MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      ::AppendMenuW(to, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT greyed = state & (MF_GRAYED | MF_DISABLED);
    const CString text = ItemText(from, position);
    if (HMENU submenu = ::GetSubMenu(from, position)) {
      // A new menu is made for each submenu, as a menu destroys its submenus with itself; sharing
      // the handle would let the pop-up destroy the controller's.
      HMENU copy = ::CreatePopupMenu();
      CopyItems(submenu, copy);
      ::AppendMenuW(to, MF_POPUP | greyed, reinterpret_cast<UINT_PTR>(copy), text.GetString());
    } else {
      ::AppendMenuW(to, MF_STRING | greyed, ::GetMenuItemID(from, position), text.GetString());
    }
  }
}

HMENU ActionsPopup() {
  const JSMenuManager* menus = ProgramMenuManager();
  return menus ? menus->FindMenu(kBehaviorActionsPopupId) : nullptr;
}

bool HoldsPopup(HMENU menu, HMENU popup) {
  for (int position = ::GetMenuItemCount(menu) - 1; position >= 0; --position) {
    // Items without a submenu give null, so the popup passed in must not be null; PreparePopup
    // checks that first. Only direct submenus are compared, not deeper ones.
    if (::GetSubMenu(menu, position) == popup) return true;
  }
  return false;
}

// Filled when it shows, and when the menu holding it shows, since that one
// lays out its submenus at once.
void PreparePopup(HMENU menu) {
  HMENU popup = ActionsPopup();
  if (popup && (menu == popup || HoldsPopup(menu, popup))) FillBehaviorActionsPopup(popup);
}

CString PathOfCommand(UINT commandId) {
  // Asks only for a controller already made, so testing a command id does not create one; without
  // it the path is empty and the id counts as not owned.
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
  return controller ? controller->Actions().Catalog().PathOfCommand(commandId) : CString();
}

bool OwnsItem(UINT commandId) { return !PathOfCommand(commandId).IsEmpty(); }

void RunItem(UINT commandId) {
  const CString path = PathOfCommand(commandId);
  if (path.IsEmpty()) return;
  CStringArray arguments;
  // Keeps the file name after the last separator of either kind: in "Actions\Text/Set.js" they are
  // at 7 and 12, so the text from 13 on, "Set.js", remains. With no separator both searches give
  // -1 and the whole path is kept.
  arguments.Add(path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1));
  RunJSCommandWithOutsideArguments(u"Behavior", arguments);
}

}  // namespace

// The old items are deleted from position 0 until none is left, as the rest move up each time;
// DeleteMenu also destroys their submenus. When the actions menu yields no items, a single greyed
// line stands in, with id 0.
void FillBehaviorActionsPopup(HMENU popup) {
  while (::GetMenuItemCount(popup) > 0) ::DeleteMenu(popup, 0, MF_BYPOSITION);
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::GetInstance();
  if (!controller) return;
  CopyItems(controller->ActionsMenu().GetSafeHmenu(), popup);
  if (::GetMenuItemCount(popup) == 0)
    ::AppendMenuW(popup, MF_STRING | MF_GRAYED, 0, controller->Actions().EmptyMenuText().GetString());
}

void WireBehaviorActionsPopup() {
  FrameFolderMenuHooks& hooks = GetFrameFolderMenuHooks();
  hooks.ownsItem = OwnsItem;
  hooks.runItem = RunItem;
  hooks.preparePopup = PreparePopup;
}

// Assigning a fresh object resets the whole set of hooks, not just the three set above.
void UnwireBehaviorActionsPopup() { GetFrameFolderMenuHooks() = FrameFolderMenuHooks(); }
