// A horizontal strip of mutually exclusive mode buttons, one pressed at a
// time, that tells its listeners which mode was chosen (the link dialog's
// kinds of link). The buttons share the bar's width; Tab and Shift+Tab move
// between them and leave the bar at its ends.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "foundation/support/listener.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CFont;

class ModeButtonBar : public CWnd {
 public:
  // The command ids of the buttons: one per mode, from the first.
  static constexpr UINT kFirstModeId = 100;
  static constexpr UINT kLastModeId = 200;

  ModeButtonBar() = default;
  ~ModeButtonBar() override;

  // A button with the picture and the caption below it for the mode; false
  // once every id of the command range is taken. The fourth argument is
  // not used.
  bool AddMode(CorvelURLObject* image, const CString& caption, int mode, int unused, BOOL enabled);
  // As a click on the mode's button; a mode never added does nothing.
  void SetMode(int mode);
  void FocusFirstButton();
  void FocusLastButton();
  BOOL PreTranslateMessage(MSG* msg) override;

  std::vector<std::unique_ptr<CButtonBitmapMasked>> buttons;
  std::map<int, int> modeToId;
  std::map<int, int> idToMode;
  Broadcaster<ModeButtonBar*, int> listeners;
  UINT nextId = kFirstModeId;
  int currentMode = -1;
  CFont* font = nullptr;

 protected:
  void OnModeButton(UINT id);
  BOOL OnEraseBkgnd(CDC* dc) override;

  DECLARE_MESSAGE_MAP()

 private:
  void LayOutButtons();
};
