// The picker's lines and its result, built from a site's roles and users.
#include "workflow/messaging/ui/recipient_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Users = std::map<CString, SiteUserRecord>;

// Users are keyed by id, so a second call with the same id replaces the first; a flag of 1 makes
// the entry a server group.
void AddUser(Users& users, const char16_t* id, const char16_t* name, const char16_t* role, BYTE flag = 0) {
  users.insert_or_assign(CString(id), SiteUserRecord(id, name, role, flag));
}

// Puts kind, name and role of every entry into one string, such as "user Bo (editors);", so one
// comparison checks both content and order. Ids are left out.
std::string Lines(const std::vector<RecipientEntry>& entries) {
  std::string text;
  for (const RecipientEntry& entry : entries) {
    text += (entry.kind == RecipientEntry::kGroup ? "group " : "user ") + pl::ToUtf8(entry.name);
    if (!entry.thirdText.IsEmpty()) text += " (" + pl::ToUtf8(entry.thirdText) + ")";
    text += ";";
  }
  return text;
}

TEST(RecipientEntries, RolesWithUsersBecomeGroupsAheadOfUsersEachSortedInAnyCase) {
  Users users;
  AddUser(users, u"zed@shop.test", u"zed", u"Editors");
  AddUser(users, u"amy@shop.test", u"Amy", u"authors");
  AddUser(users, u"nameless@shop.test", u"", u"Editors");
  // "Empty" has no user and drops out. The nameless user gets no row, though it would be enough to
  // make "Editors" count as used. An order by character code would put "Editors" before "authors",
  // so the expected text also shows that case is ignored.
  EXPECT_EQ(Lines(BuildRecipientCandidates({u"Editors", u"Empty", u"authors"}, users, nullptr)),
            "group authors;group Editors;user Amy (authors);user zed (Editors);");
}

TEST(RecipientEntries, OneUserListedTwiceKeepsTheRoleThatSortsFirst) {
  Users users;
  AddUser(users, u"bo@shop.test", u"Bo", u"Writers");
  // A server group whose members include Bo under another role.
  AddUser(users, u"reviewers", u"Reviewers", u"editors", 1);
  const GroupMembersLookup members = [](const CString& group) {
    std::vector<PublishingServerUser> found;
    if (group == u"reviewers") found.push_back({u"bo@shop.test", u"Bo", u"", true});
    return found;
  };
  // Both entries for Bo carry the same id and name, so they merge. "editors" wins because case is
  // ignored; by character code "Writers" would come first.
  EXPECT_EQ(Lines(BuildRecipientCandidates({}, users, members)), "user Bo (editors);");
  EXPECT_EQ(Lines(BuildRecipientCandidates({}, users, nullptr)), "user Bo (Writers);")
      << "without a publishing server a group entry adds nobody";
}

TEST(RecipientEntries, PickedEntriesGiveEachPersonOnceAndTheFirstOfOneName) {
  Users users;
  AddUser(users, u"bo@shop.test", u"Bo", u"Editors");
  AddUser(users, u"cy@shop.test", u"Cy", u"Editors");
  AddUser(users, u"other.bo@shop.test", u"BO", u"Authors");
  const std::vector<RecipientEntry> picked = {{RecipientEntry::kGroup, u"Editors", u"", u""},
                                              {RecipientEntry::kUser, u"Bo", u"bo@shop.test", u"Editors"},
                                              {RecipientEntry::kUser, u"BO", u"other.bo@shop.test", u"Authors"}};
  RecipientResultSet result;
  for (const RecipientEntry& entry : picked) AddPickedEntry(result, entry, users);
  std::string ids;
  for (const RecipientEntry& entry : result) ids += pl::ToUtf8(entry.secondText) + ";";
  // The role brings Bo and Cy, the second pick finds Bo already there, and "BO" equals "Bo" in the
  // set's ordering, so the third pick is turned away despite its own id.
  EXPECT_EQ(ids, "bo@shop.test;cy@shop.test;");
}

TEST(RecipientEntries, FocusShowsTheRoleUnlessUnknownAndCommentsKeepLineFeeds) {
  EXPECT_EQ(RecipientFocusText({RecipientEntry::kUser, u"Bo", u"bo@shop.test", u"Editors"}), CString(u"Bo (Editors)"));
  EXPECT_EQ(RecipientFocusText({RecipientEntry::kUser, u"Bo", u"bo@shop.test", u"???"}), CString(u"Bo"));
  EXPECT_EQ(RecipientFocusText({RecipientEntry::kGroup, u"Editors", u"", u""}), CString(u"Editors"));
  EXPECT_EQ(CommentWithLineFeeds(u"one\r\ntwo\r\n"), CString(u"one\ntwo\n"));
}

}  // namespace
