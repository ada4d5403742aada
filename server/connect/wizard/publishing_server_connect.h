// Connecting the program to a publishing server by its address: the entry
// found or added in the server list, the server's sites brought into the
// site list and validated, and the user told how many came.
#pragma once

#include "platform/base/strings/cstring.h"

class CWnd;
class PublishingServerEntry;
class PublishingServerList;

struct ServerConnectOptions {
  // A new entry is left to the caller (the wizard imports its sites once
  // it has closed).
  bool defer = false;
  bool refresh = true;
  // Only takes a known entry out of the list.
  bool removeOnly = false;
  bool quiet = false;
  bool save = true;
};

// False when no server answers at the address or its sites could not be
// read; with defer a new entry goes into deferred.
bool ConnectToPublishingServer(PublishingServerList& servers, const CString& address,
                               const ServerConnectOptions& options, PublishingServerEntry** deferred, CWnd* owner);
// Returns 1; the sites the server manages are added or updated and each is
// validated.
int ImportServerSites(PublishingServerEntry& server, bool refresh, bool quiet, bool newlyAdded, CWnd* owner);
// Unless the main window is editing a page: the program's start page
// (index -1) or the start page of the site at the index.
void GoToSiteStartPage(int siteIndex);
