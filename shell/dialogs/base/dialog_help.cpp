/*
 * Keeps one handler in a function-local static and forwards help requests to it; an empty handler
 * drops them.
 */
#include "shell/dialogs/base/dialog_help.h"

#include <utility>

namespace {

DialogHelpHandler& Handler() {
  static DialogHelpHandler handler;
  return handler;
}

}  // namespace

void SetDialogHelpHandler(DialogHelpHandler handler) { Handler() = std::move(handler); }

void ShowDialogHelp(DWORD data, UINT command) {
  if (Handler()) Handler()(data, command);
}
