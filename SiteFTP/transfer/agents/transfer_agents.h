// Which of the program's transfer agents serves a site.
#pragma once

class CSiteInfo;
class CTransferAgent;

// The FTP agent for FTP sites, the file-system agent for folder sites;
// none for SFTP, WebDAV, no remote access or no site.
CTransferAgent* GetTransferAgentForSite(const CSiteInfo* site);
// After the server's contents changed: the site's agent forgets its
// listings.
void ClearListingCacheForSite(const CSiteInfo* site);
