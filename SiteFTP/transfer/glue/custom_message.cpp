#include "SiteFTP/transfer/glue/custom_message.h"

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "platform/win/system/message_box.h"

namespace {

CustomMessageAsker* installedMessageAsker = nullptr;

}  // namespace

int ShowCustomMessage(const CustomMessageRequest& request) {
  if (installedMessageAsker) return installedMessageAsker->Show(request);
  if (!MayShowMessages()) return 0;
  return MessageBoxW(nullptr, request.text, request.title, MB_OKCANCEL | MB_ICONSTOP) == IDOK ? 1 : 0;
}

CustomMessageAsker* SetCustomMessageDialog(CustomMessageAsker* dialog) {
  CustomMessageAsker* former = installedMessageAsker;
  installedMessageAsker = dialog;
  return former;
}
