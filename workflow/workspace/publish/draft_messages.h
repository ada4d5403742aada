// What publishing or cancelling a draft of the review workflow does to the
// draft's messages: its users told, its metadata message deleted, and once
// the page is live the user's message lock, the draft folder on the site
// and the files of the last send that did not go out with it let go.
#pragma once

#include <vector>

#include "SiteManager/drafts/draft_dependents.h"
#include "platform/base/strings/cstring.h"

// Tells everybody who had the draft of the address that it went live (or
// was cancelled); false when the address has no draft in the workflow.
bool NotifyDraftUsers(const CString& address, bool cancelled);

// 0 when the draft metadata message of the address is deleted, or when
// there is none.
int DeleteWIPMetaDataMessage(const CString& address);

// The page at the address went live with the records' files.
void ReleasePublishedDraft(const CString& address, const DependentFileList& records);
