// A listener of transfer events, heard from its construction to its
// destruction: each event goes to Handle, whose defaults answer the
// questions no and leave the rest alone. Events 0 and 16 stop at the newest
// listener; for 55 the first non-zero answer stops the broadcast; the
// answers of all other events are only what a handler writes into the
// manager.
#pragma once

#include "SiteFTP/transfer/events/transfer_manager.h"

class TransferListener : public Listener<TransferManager*, const TransferEvent&> {
 public:
  TransferListener();

  int ListenToMessage(TransferManager* manager, const TransferEvent& event) final;

 protected:
  // The event's handler; the base answers 0 and, for the questions, writes
  // the default answer.
  virtual int Handle(TransferManager& manager, TransferEvent event);
};

// The events that have no handler at all.
bool HasTransferHandler(TransferEvent event);
