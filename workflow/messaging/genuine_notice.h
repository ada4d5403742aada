// Sender and recipient of a notice are claims anybody with access to the
// site's server can write. A notice counts only when it is addressed to
// the mailbox's owner and comes from whoever made the draft's current
// version.
#pragma once

#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/notify_messages.h"

bool IsGenuineNotice(const QVMessageQLNotifyWIP& notice, const QVMessageQLWIPMetaData& metaData,
                     const CString& ownerId);
