// The page of the site administration and the role pages: a settings page
// with the coloured title bar in place of its control 11611, whose controls
// follow the page's size through the layout engine.
#pragma once

#include "server/admin/controls/title_text.h"
#include "shell/dialogs/layout/dialog_layout.h"
#include "shell/dialogs/sheets/list_page.h"

class AdminListPage : public CListPage {
 public:
  static constexpr int kTitlePlaceholderId = 11611;

  explicit AdminListPage(UINT templateId);

  // Derived pages call this first, then fill their controls.
  BOOL InitPage() override;
  // The controls laid out for a new client size.
  virtual void OnResizePage(int width, int height);
  // The drag rectangle kept at least at the designed size.
  virtual void OnSizingPage(int edge, RECT* rect);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  GADialogLayout layout_{false};
  TitleText title_;
};
