/*
 * Turns an item's kind into the window class that shows it and creates the window. MakeItemWnd
 * picks the class and builds the object, then CreateToolbarItemWnd has it create its window, and
 * the object is handed out after that has worked. Each class takes the same five constructor
 * arguments, and related kinds share a class.
 */
#include <memory>

#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_button.h"
#include "script/menus/toolbars/toolbar_color_picker.h"
#include "script/menus/toolbars/toolbar_dropdown.h"
#include "script/menus/toolbars/toolbar_edit.h"
#include "script/menus/toolbars/toolbar_menu.h"
#include "script/menus/toolbars/toolbar_static_text.h"
#include "script/menus/toolbars/toolbar_style_dropdown.h"

namespace {

// Builds the object without creating its window. The item must not be null, since its kind is read
// at once.
std::unique_ptr<JSToolbarItemWnd> MakeItemWnd(JSToolbarItem* item, JSToolbarWnd* toolbar, UINT id, bool transparent,
                                              bool showLabel) {
  switch (item->kind) {
    case kToolbarSeparator: return std::make_unique<JSToolbarSeparator>(item, toolbar, id, transparent, showLabel);
    case kToolbarButton:
    case kToolbarCheckButton:
    case kToolbarRadioButton: return std::make_unique<JSToolbarButton>(item, toolbar, id, transparent, showLabel);
    case kToolbarMenuButton: return std::make_unique<JSToolbarMenu>(item, toolbar, id, transparent, showLabel);
    case kToolbarEdit: return std::make_unique<JSToolbarEdit>(item, toolbar, id, transparent, showLabel);
    case kToolbarDropdown:
    case kToolbarComboBox: return std::make_unique<JSToolbarDropdown>(item, toolbar, id, transparent, showLabel);
    case kToolbarStyleDropdown:
      return std::make_unique<JSToolbarDropdown_WYSIWYG_CSS>(item, toolbar, id, transparent, showLabel);
    case kToolbarColorPicker: return std::make_unique<JSToolbarColorPicker>(item, toolbar, id, transparent, showLabel);
    case kToolbarStaticText: return std::make_unique<JSToolbarStaticText>(item, toolbar, id, transparent, showLabel);
    // A kind without a case ends here, such as the -1 that ToolbarItemKindOfTag gives for an
    // unknown tag.
    default: return nullptr;
  }
}

}  // namespace

JSToolbarItemWnd* CreateToolbarItemWnd(JSToolbarItem* item, JSToolbarWnd* toolbar, UINT controlId, bool transparent,
                                       bool showLabel) {
  std::unique_ptr<JSToolbarItemWnd> window = MakeItemWnd(item, toolbar, controlId, transparent, showLabel);
  // The caller gets null both for an unknown kind and for a window that could not be created. In
  // the second case the unique_ptr destroys the half-made object on return.
  if (!window || !window->CreateWnd(toolbar)) return nullptr;
  // From here on this function no longer deletes the object; its lifetime is up to whoever holds
  // the pointer.
  return window.release();
}
