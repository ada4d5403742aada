#include "SiteManager/states/file_state_manager_slots.h"

#include "SiteManager/states/file_state_manager.h"
#include "foundation/neighbours/neighbour_services.h"

namespace {

// The pages' own address, without a trip to the server: the callers only
// compare and show it.
CString SlotURL(FileStateManager* manager, bool withoutQueryAndFragment) {
  return manager->GetURL(!withoutQueryAndFragment, true);
}

}  // namespace

void InstallFileStateManagerSlots() {
  FoundationNeighbourServices& services = GetFoundationNeighbourServices();
  services.fileStateManagerFromFrame = &FileStateManager::FromFrameWindow;
  services.fileStateManagerGetURL = &SlotURL;
}
