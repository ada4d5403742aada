/*
 * Turns a site's roles and users into the sorted rows of the picker, and picked rows back into a
 * set of users. Candidates are gathered from roles, single users and server groups, then sorted,
 * then merged, so that a person met twice gets one row. The list and the result set use the same
 * ordering.
 */
#include "workflow/messaging/ui/recipient_entries.h"

#include <algorithm>

namespace {

// The user list marks an entry standing for a group of the publishing server.
constexpr BYTE kServerGroupFlag = 1;

RecipientEntry UserRecipient(const CString& name, const CString& userId, const CString& role) {
  return RecipientEntry::FromSiteUser(userId, name, role);
}

}  // namespace

bool RecipientEntryOrder::operator()(const RecipientEntry& a, const RecipientEntry& b) const {
  return CompareRecipientEntries(a, b) < 0;
}

std::vector<RecipientEntry> BuildRecipientCandidates(const std::vector<CString>& roleNames,
                                                     const std::map<CString, SiteUserRecord>& users,
                                                     const GroupMembersLookup& membersOf) {
  std::vector<RecipientEntry> entries;
  for (const CString& role : roleNames) {
    const bool used =
        std::any_of(users.begin(), users.end(), [&](const auto& user) { return user.second.roleName == role; });
    if (used) entries.push_back(RecipientEntry::FromGroup(role));
  }
  for (const auto& [id, user] : users) {
    if (user.GetFlag() == kServerGroupFlag) {
      if (!membersOf) continue;
      // Each member takes the role of the group's own entry in the user list.
      for (const PublishingServerUser& member : membersOf(user.userId)) {
        entries.push_back(UserRecipient(member.userName, member.userId, user.roleName));
      }
    } else if (!user.userName.IsEmpty()) {
      entries.push_back(UserRecipient(user.userName, user.userId, user.roleName));
    }
  }
  std::sort(entries.begin(), entries.end(), RecipientEntryOrder());
  std::vector<RecipientEntry> kept;
  for (const RecipientEntry& entry : entries) {
    // Only the last kept entry is compared, so the sort has to come first. Bo as "Writers" and Bo
    // as "editors" with the same id become one entry with "editors", whichever was met first.
    if (!kept.empty() && kept.back().secondText == entry.secondText && kept.back().name == entry.name) {
      if (entry.thirdText.CompareNoCase(kept.back().thirdText) < 0) kept.back().thirdText = entry.thirdText;
      continue;
    }
    kept.push_back(entry);
  }
  return kept;
}

void AddPickedEntry(RecipientResultSet& result, const RecipientEntry& picked,
                    const std::map<CString, SiteUserRecord>& users) {
  if (picked.kind == RecipientEntry::kUser) {
    result.insert(picked);
    return;
  }
  for (const auto& [id, user] : users) {
    if (user.roleName == picked.name) result.insert(UserRecipient(user.userName, user.userId, user.roleName));
  }
}

CString RecipientFocusText(const RecipientEntry& entry) {
  if (entry.kind != RecipientEntry::kUser || entry.thirdText == u"???") return entry.name;
  return entry.name + u" (" + entry.thirdText + u")";
}

CString CommentWithLineFeeds(const CString& typed) {
  CString comment = typed;
  // A carriage return or line feed standing alone stays as it is.
  comment.Replace(u"\r\n", u"\n");
  return comment;
}
