// The template items of the drafts page from its three lists: the user's
// drafts, the drafts to review (a site's adjacent), and the sent drafts.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "workflow/workspace/workspace_neighbours.h"

CString DraftsPageItems(const std::vector<OwnDraft>& own, const std::vector<DraftToReview>& toReview,
                        const std::vector<SentDraft>& sent);
