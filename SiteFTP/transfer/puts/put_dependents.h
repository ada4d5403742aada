// The dependent files of a page just put, with their design notes: the
// listeners of event 64 name them, each address is resolved inside the
// local and the remote tree (an address leaving either root is listed as
// skipped), put by the same operation, and given its server time.
#pragma once

#include "SiteFTP/transfer/puts/server_puts.h"

class TransferManager;

struct PageToPut {
  // The page's own request, with its resolved local folder (absolute for a
  // put from a folder).
  const PutFileRequest* page = nullptr;
  bool fromFolder = false;
  // The site whose local root holds the page (the given site for a put of
  // the site's own files); null for none.
  CSiteInfo* localSite = nullptr;
};

// 0, -1 when a dependent or its note was stopped, or 421 when the last
// dependent lost the connection.
int PutPageDependents(const PageToPut& page, TransferManager& manager);
