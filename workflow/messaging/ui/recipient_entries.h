// The people and roles a draft can go to, as the recipient picker lists
// them, and the set of picked entries it hands back.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "SiteFTP/definitions/site_records.h"
#include "platform/base/strings/cstring.h"
#include "shell/dialogs/wizard/recipient_entry.h"

// A user's entry holds his id as its second text and his role as its third.

// The members a publishing server names for a group entry of the user list.
using GroupMembersLookup = std::function<std::vector<PublishingServerUser>(const CString& group)>;

// Roles with at least one user (as groups), then every user of the list and
// the members of its server groups; groups first, each kind by name in any
// case, repeated users once with the role that sorts first.
std::vector<RecipientEntry> BuildRecipientCandidates(const std::vector<CString>& roleNames,
                                                     const std::map<CString, SiteUserRecord>& users,
                                                     const GroupMembersLookup& membersOf);

// Groups before users, each by name in any case; in a set the first one
// inserted stays.
struct RecipientEntryOrder {
  bool operator()(const RecipientEntry& a, const RecipientEntry& b) const;
};
using RecipientResultSet = std::set<RecipientEntry, RecipientEntryOrder>;

// A picked user goes in as it is; a picked role brings every user of the
// list in that role (case counts).
void AddPickedEntry(RecipientResultSet& result, const RecipientEntry& picked,
                    const std::map<CString, SiteUserRecord>& users);
// What the focused row shows: a user's role after its name unless "???".
CString RecipientFocusText(const RecipientEntry& entry);
// Every CR LF of a typed comment becomes LF.
CString CommentWithLineFeeds(const CString& typed);
