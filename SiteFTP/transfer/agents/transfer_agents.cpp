/*
 * Picks one of two agents by the site's access type; clearing through one site empties that
 * agent's whole listing cache, including folders listed for other sites it serves.
 */
#include "SiteFTP/transfer/agents/transfer_agents.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/filesystem_agent.h"

CTransferAgent* GetTransferAgentForSite(const CSiteInfo* site) {
  if (!site) return nullptr;
  switch (site->m_RemoteAccess.m_AccessType) {
    case kAccessFTP: return &GetVerIRAgent();
    case kAccessLocalFolder: return &GetFilesystemAgent();
    default: return nullptr;
  }
}

void ClearListingCacheForSite(const CSiteInfo* site) {
  if (CTransferAgent* agent = GetTransferAgentForSite(site)) agent->ClearListingCache();
}
