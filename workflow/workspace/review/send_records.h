// The records of one send for review: one per page that travels, each
// naming the other pages of the same send.
#pragma once

#include <vector>

#include "workflow/messaging/draft_metadata_message.h"

// With two records or more, each gets the primary file of every other, in
// order, with "n/a" for its draft location: the pages go to separate
// drafts.
void AssociateSendRecords(std::vector<DraftVersion>& records);
