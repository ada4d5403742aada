// The dependent files of a page just got, and their design notes: the
// listeners of event 64 name them, each is looked up on the server (as
// written, in lower case, in upper case) and got by the same operation.
#pragma once

#include "SiteFTP/transfer/gets/server_gets.h"

class TransferManager;

struct PageOfDependents {
  // The page's own request, as the get resolved it.
  const GetFileRequest* page = nullptr;
  bool toFolder = false;
  bool checkedOut = false;
};

// 0, -1 when a dependent was cancelled, or 421 when the last one lost the
// connection.
int GetPageDependents(const PageOfDependents& page, TransferManager& manager);
