#include "SiteFTP/transfer/dependents_listener.h"

#include "SiteFTP/transfer/dependent_files.h"
#include "SiteFTP/transfer/steps/transfer_state.h"

int DependentsListener::Handle(TransferManager& manager, TransferEvent event) {
  switch (event) {
    case kTransferAskHasDependents:
      manager.hasDependents() = DependentFilesMgr(manager.text2).IsPageWithDependents() ? 1 : 0;
      return 0;
    case kTransferCollectDependents: {
      DependentFilesMgr collector(manager.text2);
      collector.CollectDependents();
      // Another listener may have collected them already.
      for (size_t i = 0; i < collector.Dependents().size(); ++i)
        DependentFilesMgr::AddDependent(collector.Dependents()[i], PageDependentFiles(), collector.Flags()[i],
                                        &PageDependentCheckOutFlags());
      return 0;
    }
    // The rest stays as though nobody listened: no default answers either.
    default: return 0;
  }
}
