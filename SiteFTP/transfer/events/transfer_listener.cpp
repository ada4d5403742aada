/*
 * Filters transfer events, hands the rest to the overridable Handle, and then decides which answer
 * the broadcast gets to see. The base Handle writes its defaults into the manager's answers, so an
 * override that replaces it must write those entries itself.
 */
#include "SiteFTP/transfer/events/transfer_listener.h"

TransferListener::TransferListener() { ListenTo(&GetTransferBroadcaster()); }

bool HasTransferHandler(TransferEvent event) {
  return event >= 0 && event <= kTransferLastEvent && event != 10 && event != 25 && event != 30;
}

int TransferListener::ListenToMessage(TransferManager* manager, const TransferEvent& event) {
  if (!HasTransferHandler(event)) return 0;
  const int answer = Handle(*manager, event);
  // Handle has already run here, and its answer is dropped except after a failed connection: an
  // override that returns 5 for a put step still gives the broadcast 1.
  switch (event) {
    case kTransferNotePut:
    case kTransferPutStep: return 1;
    case kTransferConnectFailed: return answer;
    default: return 0;
  }
}

int TransferListener::Handle(TransferManager& manager, TransferEvent event) {
  switch (event) {
    case kTransferAskHasDependents: manager.hasDependents() = 0; break;
    case kTransferPutStep: manager.answers[TransferManager::kPutStepAnswer] = 1; break;
    case kTransferAskWorkingFolder: manager.text5.Empty(); break;
    case kTransferFileGot: manager.answers[TransferManager::kFileGotAnswer] = 0; break;
    case kTransferAskRemoveLocalLock: manager.answers[TransferManager::kRemoveLocalLock] = 0; break;
    case kTransferAskOpenWithChanges: manager.openWithChanges() = 0; break;
    case kTransferAskConnectAllowed: manager.connectAllowed() = 0; break;
    case kTransferLocalFolderLevelCreated: manager.folderCreationReported() = 0; break;
    default: break;
  }
  return 0;
}
