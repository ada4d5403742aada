// Running one of the toolkit's own dialogs (file, colour, font) as a modal
// dialog of the program: its owner is disabled, the program's message loop
// runs while it is up, and the program sees a dialog window (a hidden
// frame) whose controls are the few the framework addresses by id, each
// answering through its handler. IDOK and IDCANCEL sent to the frame press
// the dialog's buttons; the dialog automation gets the frame once the
// dialog waits for input, and whatever it leaves open is cancelled.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/system/windef.h"

namespace pl {

struct ToolkitDialogItem {
  int id;
  // A message to the control: true when handled, with the answer.
  std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> handle;
};

struct ToolkitDialogSetup {
  HWND owner = nullptr;
  std::u16string title;
  std::vector<ToolkitDialogItem> items;
  // Where the dialog's top-left goes on the screen; the toolkit places it
  // when unset.
  std::optional<POINT> topLeft;
  // A message to the frame itself: true when handled, with the answer.
  std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> frameMessage;
  // IDOK pressed on the frame; the dialog's accept() when empty.
  std::function<void()> confirm;
  // The frame is made and the dialog shown (the framework's OnInitDone).
  std::function<void(HWND frame)> shown;
  // The dialog ended; the frame is still there.
  std::function<void()> finished;
};

// IDOK when the dialog was accepted, else IDCANCEL.
INT_PTR RunToolkitDialog(QDialog& dialog, ToolkitDialogSetup setup);

// Text items: WM_GETTEXT, WM_GETTEXTLENGTH and WM_SETTEXT on a text.
ToolkitDialogItem TextItem(int id, std::function<std::u16string()> get, std::function<void(const std::u16string&)> set);

// Call from the dialog's done() so the loop sees the end at once.
void WakeToolkitDialogLoop();

}  // namespace pl
