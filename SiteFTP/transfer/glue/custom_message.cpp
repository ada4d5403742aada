#include "SiteFTP/transfer/glue/custom_message.h"

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "platform/win/system/message_box.h"

namespace {

CustomMessageDialog* installedMessageDialog = nullptr;

}  // namespace

int ShowCustomMessage(const CustomMessageRequest& request) {
  if (installedMessageDialog) return installedMessageDialog->Show(request);
  if (!MayShowMessages()) return 0;
  return MessageBoxW(nullptr, request.text, request.title, MB_OKCANCEL | MB_ICONSTOP) == IDOK ? 1 : 0;
}

CustomMessageDialog* SetCustomMessageDialog(CustomMessageDialog* dialog) {
  CustomMessageDialog* former = installedMessageDialog;
  installedMessageDialog = dialog;
  return former;
}
