// A colour button of a toolbar: it shows the item's current value as a
// colour and runs the command with the colour the user picks.
#pragma once

#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "shell/controls/buttons/color_button.h"

class JSToolbarColorPicker : public CColorButton, public JSToolbarItemWnd {
 public:
  using JSToolbarItemWnd::JSToolbarItemWnd;

  void Update(CorvelDoc* document, bool showErrors) override;
  CWnd* GetWnd() override { return this; }
  // Runs the command with the colour as "#RRGGBB", quoted.
  void Execute() override;
  void Activate(bool click) override;
  BOOL CreateWnd(CWnd* parent) override;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
