// Bringing a site's shared settings up to date: the server's settings file
// copied to the local folder, and the local copy read into the site when it
// changed. A file that does not read disables the site with its reason.
#pragma once

class CSiteInfo;

// Whether the site is enabled afterwards. With resetState the site starts
// enabled; fromServer first fetches the server's copy (online, enabled
// sites only).
bool FetchSiteSettings(bool resetState, CSiteInfo* site, bool fromServer);
bool FetchSiteSettingsByIndex(bool resetState, int siteIndex, bool fromServer);
// The server's settings file into the local copy; a server without one
// leaves the site its defaults and no local copy.
bool DownloadSiteSettings(CSiteInfo* site);
