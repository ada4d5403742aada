// The answers gets and puts need about a page's dependent files: whether
// the file is a page that can have them (event 46), and what they are, read
// from the page on disk once it is there (event 64). The site window's
// listener answers the same beside its own work; the program keeps one of
// these from start-up to exit, so that a transfer started without a site
// window (by a script) asks about dependents too. It answers nothing else.
#pragma once

#include "SiteFTP/transfer/events/transfer_listener.h"

class DependentsListener : public TransferListener {
 protected:
  int Handle(TransferManager& manager, TransferEvent event) override;
};
