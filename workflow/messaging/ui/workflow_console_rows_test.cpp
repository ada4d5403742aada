// The console's rows as the columns show and sort them.
#include "workflow/messaging/ui/workflow_console_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The state is set after AddVersion because adding a version puts the draft in transit. The
// recipient set last is the message's own, which owns a draft in edit, and differs from the
// version's recipients.
QVMessageQLWIPMetaData Draft(int state, std::set<CString> recipients, const char16_t* page, std::time_t sent) {
  QVMessageQLWIPMetaData message(u"ann@shop.test");
  DraftVersion version;
  version.recipients = std::move(recipients);
  version.timeSent = sent;
  version.fileList = {{u"Page", u"http://shop.test/QVWIP/0123456789abcdef/p.htm", page, true}};
  message.AddVersion(version);
  message.state = state;
  message.recipient = u"cy@shop.test";
  return message;
}

const WorkflowStateTexts kTexts{u"in review", u"editing", u"unknown", u"(several people)"};

// Cy stands for a user the site's list does not know, so the name comes back empty while the id is
// still there.
CString NameOf(const CString& id) { return id == u"cy@shop.test" ? CString() : CString(u"Name of ") + id; }

WorkflowConsoleRow Row(const QVMessageQLWIPMetaData& message, int site = 0) {
  return MakeWorkflowConsoleRow(message, nullptr, site, u"Shop", kTexts, NameOf);
}

TEST(WorkflowConsoleRows, StateAndOwnerFollowTheDraftsState) {
  struct Case {
    int state;
    std::set<CString> recipients;
    std::string stateText, ownerName, ownerId;
  };
  // State 0 takes its owner from the last version's recipients, none, one or several. The set
  // lists al before bo although bo is given first. State 1 ignores bo and takes cy from the
  // message, with an empty name but a filled id. State 2 matches neither known state and shows the
  // unknown text in all three fields.
  const Case cases[] = {
      {0, {}, "", "", ""},
      {0, {u"bo@shop.test"}, "in review", "Name of bo@shop.test", "bo@shop.test"},
      {0,
       {u"bo@shop.test", u"al@shop.test"},
       "in review",
       "(several people) Name of al@shop.test; Name of bo@shop.test; ",
       ""},
      {1, {u"bo@shop.test"}, "editing", "", "cy@shop.test"},
      {2, {u"bo@shop.test"}, "unknown", "unknown", "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const WorkflowConsoleRow row = Row(Draft(c.state, c.recipients, u"http://shop.test/p.htm", 5));
    EXPECT_EQ(pl::ToUtf8(row.stateText), c.stateText);
    EXPECT_EQ(pl::ToUtf8(row.ownerName), c.ownerName);
    EXPECT_EQ(pl::ToUtf8(row.ownerId), c.ownerId);
    EXPECT_EQ(row.siteLabel, CString(u"0 - Shop"));
    EXPECT_EQ(row.title, CString(u"Page"));
    EXPECT_EQ(row.draftURL, CString(u"http://shop.test/QVWIP/0123456789abcdef/p.htm"));
  }
}

TEST(WorkflowConsoleRows, SortByLastAccessPutsTheNewestFirstAndTheDefaultIsTheAddress) {
  std::vector<WorkflowConsoleRow> rows = {Row(Draft(0, {}, u"http://shop.test/b.htm", 10), 1),
                                          Row(Draft(0, {}, u"http://shop.test/A.htm", 5), 0),
                                          Row(Draft(0, {}, u"http://shop.test/c.htm", 20), 2)};
  auto order = [&] {
    std::string text;
    for (const WorkflowConsoleRow& row : rows) text += pl::ToUtf8(row.deployedURL.Mid(17)) + " ";
    return text;
  };
  // The times are 10 for b, 5 for A and 20 for c, so newest first gives c, b, A.
  SortWorkflowConsoleRows(rows, 3);
  EXPECT_EQ(order(), "c.htm b.htm A.htm ");
  // The constant is 5, which has no case of its own in the sort and so reaches the default, the
  // address.
  SortWorkflowConsoleRows(rows, kWorkflowSortByAddress);
  EXPECT_EQ(order(), "A.htm b.htm c.htm ");
  SortWorkflowConsoleRows(rows, 4);
  EXPECT_EQ(order(), "A.htm b.htm c.htm ");
}

}  // namespace
