#include "SiteFTP/transfer/site_transfers.h"

#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"

SiteTransferServices::SiteTransferServices() {
  SetConnectionLostHandler(&DropNetworkConnection);
  SetListedFileLookup(&LookUpListedFileOnServer);
}

SiteTransferServices::~SiteTransferServices() {
  SetConnectionLostHandler(nullptr);
  SetListedFileLookup(nullptr);
}
