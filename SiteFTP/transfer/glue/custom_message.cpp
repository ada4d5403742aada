/*
 * Passes a custom message to the installed asker or, without one, to a message box; when messages
 * may not be shown the answer is 0, as if declined.
 */
#include "SiteFTP/transfer/glue/custom_message.h"

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "platform/win/system/message_box.h"

namespace {

CustomMessageAsker* installedMessageAsker = nullptr;

}  // namespace

int ShowCustomMessage(const CustomMessageRequest& request) {
  if (installedMessageAsker) return installedMessageAsker->Show(request);
  if (!MayShowMessages()) return 0;
  const UINT type = MB_OKCANCEL | MB_ICONSTOP | (request.showHelp ? MB_HELP : 0);
  for (;;) {
    const int answer = MessageBoxW(nullptr, request.text, request.title, type);
    if (answer != IDHELP) return answer == IDOK ? 1 : 0;
    request.showHelp();
  }
}

// The asker is not owned: its installer keeps it alive until another one, or null, replaces it.
CustomMessageAsker* SetCustomMessageDialog(CustomMessageAsker* dialog) {
  CustomMessageAsker* former = installedMessageAsker;
  installedMessageAsker = dialog;
  return former;
}
