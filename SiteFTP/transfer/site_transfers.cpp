/*
 * Ties the connection-lost handler, the listed-file lookup and the transfer engine to one object's
 * lifetime. Destroying an instance takes all three out again, so it must outlive the transfers
 * that need them.
 */
#include "SiteFTP/transfer/site_transfers.h"

#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agent_transfer_engine.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"

SiteTransferServices::SiteTransferServices() {
  SetConnectionLostHandler(&DropNetworkConnection);
  SetListedFileLookup(&LookUpListedFileOnServer);
  InstallAgentTransferEngine();
}

SiteTransferServices::~SiteTransferServices() {
  SetConnectionLostHandler(nullptr);
  RemoveAgentTransferEngine();
  SetListedFileLookup(nullptr);
}
