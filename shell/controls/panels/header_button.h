// CHeaderButton: one of the two hidden buttons that carry the keyboard
// focus for a container's header (its title and its menu). The container
// draws the focus frame around the focused one; the keys move the focus
// between headers and docks and Space toggles the header like a click.
#pragma once

#include "platform/dlg/afx_controls.h"

constexpr UINT kTitleButtonId = 57376;
constexpr UINT kMenuButtonId = 57377;

class CHeaderButton : public CButton {
  DECLARE_DYNAMIC(CHeaderButton)

 public:
  BOOL PreTranslateMessage(MSG* msg) override;

  RECT focusRect{0, 0, 0, 0};
  bool focused = false;

 protected:
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  DECLARE_MESSAGE_MAP()
};
