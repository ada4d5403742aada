/*
 * Holds the program's one transfer broadcaster and running mark, and sends a manager's events
 * through that broadcaster. Dropping a connection ties them together: it consults the mark,
 * announces the loss and then disconnects.
 */
#include "SiteFTP/transfer/events/transfer_manager.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"

namespace {

bool transferRunning = false;

}  // namespace

TransferBroadcaster& GetTransferBroadcaster() {
  static TransferBroadcaster broadcaster;
  return broadcaster;
}

int BroadcastTransferEvent(TransferManager* manager, TransferEvent event) {
  return GetTransferBroadcaster().Broadcast(manager, event);
}

int TransferManager::Notify(TransferEvent event) { return BroadcastTransferEvent(this, event); }

int TransferManager::NotifyCancelValue(int value) {
  // Stored before the broadcast, because listeners read the value from the manager.
  cancelValue = value;
  return Notify(kTransferCancelValue);
}

bool IsTransferRunning() { return transferRunning; }

void SetTransferRunning(bool running) { transferRunning = running; }

void DropNetworkConnection(CSiteInfo* site) {
  if (IsTransferRunning() || !site || site->m_RemoteAccess.m_AccessType != kAccessFTP) return;
  CVerIRAgent& agent = GetVerIRAgent();
  if (!agent.m_Connected) return;
  // Cleared before the broadcast, so a listener that calls back into this function returns at the
  // check above.
  agent.m_Connected = false;
  TransferManager manager(site);
  manager.Notify(kTransferConnectionDropped);
  // The site's channel goes too: a connection that is lost is closed.
  agent.Disconnect(site);
}
