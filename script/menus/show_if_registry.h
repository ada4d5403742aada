// What the menu manager and the menu file reader hand to the show-if
// conditions of menus: every menu's key, the conditions of entries that
// carry a showIf attribute, the menu bars re-evaluated at once, and the
// popups about to show. The conditions' manager implements it; until one is
// installed the neutral registry keeps nothing and changes no menu.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/menu/menu.h"

class CorvelDoc;

class ShowIfRegistry {
 public:
  virtual ~ShowIfRegistry() = default;

  // An item with a condition, in its parent popup.
  virtual void AddItemCondition(HMENU /*parent*/, CorvelDoc* /*document*/, const CString& /*itemKey*/,
                                UINT /*commandId*/, const CString& /*label*/, const CString& /*condition*/) {}
  // A submenu with a condition, in its parent menu.
  virtual void AddMenuCondition(HMENU /*parent*/, CorvelDoc* /*document*/, const CString& /*menuKey*/,
                                HMENU /*submenu*/, const CString& /*label*/, const CString& /*condition*/) {}
  // The key of a menu without a condition.
  virtual void AddMenuKey(HMENU /*menu*/, const CString& /*key*/) {}
  // A menu bar re-evaluated at once.
  virtual void AddTopLevelMenu(HMENU /*menu*/) {}
  // Before the popup shows; whether its entries changed.
  virtual bool EvaluatePopup(HMENU /*popup*/) { return false; }
  // Marks the popups for evaluation (mask 1 includes the server-model
  // conditions); with install, changed menus are installed again.
  virtual void MarkForEvaluation(int /*mask*/, bool /*install*/) {}
  // Forgets everything (before a reload).
  virtual void Clear() {}
  // Starts following the application's selection changes.
  virtual void StartTracking() {}
};
