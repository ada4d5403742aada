/*
 * Lets the script API ask the user for a conferencing item: the item list comes from the
 * conferencing services, the chooser dialog shows it, and the chosen address goes back as a link.
 * Maker and chooser are both reached through slots, filled and reset together here.
 */
#include "shell/program/wiring/web_item_chooser_wiring.h"

#include "foundation/neighbours/empty_slot.h"
#include "images/chooser/web_item_selector_dialog.h"
#include "media/conferencing/ambrel_item_list.h"
#include "media/conferencing/conferencing_services.h"
#include "platform/base/strings/utf.h"
#include "script/api/editing/editing_natives.h"

namespace {

// The chosen item's address is the link; the list names no target.
bool ChooseConferenceItem(CWnd* owner, const CString& title, CString& address, CString& target) {
  const auto make = GetConferencingServices().makeItemList;
  std::unique_ptr<WebItemList> list = make ? make() : nullptr;
  if (!list) {
    // Only an unset slot is noted. A maker that returns no list gives false quietly.
    if (!make) NoteEmptySlot("ConferencingServices.makeItemList");
    return false;
  }
  CString name;
  QVVerIR::URI chosen;
  // Cancelling leaves address and target as they were. The list belongs to this function and lives
  // until the dialog has returned.
  if (!ChooseWebItem(owner, title, list.get(), name, chosen)) return false;
  address = CString(pl::FromUtf8(chosen.ToString()));
  target.Empty();
  return true;
}

std::unique_ptr<WebItemList> MakeAmbrelItemList() { return std::make_unique<AmbrelItemList>(); }

}  // namespace

void WireWebItemChooser() {
  GetConferencingServices().makeItemList = MakeAmbrelItemList;
  GetEditingNeighbours().chooseWebItem = ChooseConferenceItem;
}

void UnwireWebItemChooser() {
  GetEditingNeighbours().chooseWebItem = nullptr;
  GetConferencingServices().makeItemList = nullptr;
}
