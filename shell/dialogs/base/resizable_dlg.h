// A template dialog that lays itself out with its template's markers (see
// shell/dialogs/layout/dialog_layout.h): sizing is clamped to the designed
// size, a size moves the controls, and a right click shows the markers.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/layout/dialog_layout.h"

class ResizableDlg : public CorvelDialog {
 public:
  // A null parent: the active window.
  ResizableDlg(UINT templateId, CWnd* parent, bool withSizeGrip);

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  GADialogLayout& DialogLayout() { return layout_; }

 protected:
  GADialogLayout layout_;
};
