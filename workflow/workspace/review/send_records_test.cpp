/*
 * Checks the cross-listing on hand-built records. Three pages go through AssociateSendRecords and
 * are compared with their addresses in send order; the middle record is then written out as
 * message text and parsed back, to show that both associated entries survive the round trip. Lists
 * of one and of no records must gain nothing.
 */
#include "workflow/workspace/review/send_records.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "workflow/messaging/message_reader.h"

// Named: the folder's tests share unity batches.
namespace send_records_test {

DraftVersion PageRecord(const char16_t* title, const char16_t* address) {
  DraftVersion record;
  record.fileList.push_back({title, CString(), address, true});
  return record;
}

TEST(SendRecords, EachPageOfASendListsTheOthersAndKeepsThemInItsMessage) {
  std::vector<DraftVersion> records = {PageRecord(u"Home", u"http://shop.test/index.htm"),
                                       PageRecord(u"Prices", u"http://shop.test/prices.htm"),
                                       PageRecord(u"Team", u"http://shop.test/team.htm")};
  // A second, non-primary file: the other records must still list this page by its index.htm
  // entry, not the logo.
  records[0].fileList.push_back({u"Logo", CString(), u"http://shop.test/logo.gif", false});
  AssociateSendRecords(records);
  const char16_t* const addresses[] = {u"http://shop.test/index.htm", u"http://shop.test/prices.htm",
                                       u"http://shop.test/team.htm"};
  for (size_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(records[i].associatedList.size(), 2u) << i;
    size_t listed = 0;
    for (size_t j = 0; j < records.size(); ++j) {
      if (j == i) continue;
      // The counter skips the record itself: for i = 1, entries 0 and 1 are compared with
      // addresses 0 and 2.
      const DraftFileEntry& other = records[i].associatedList[listed++];
      EXPECT_EQ(other.fileUrlDeployed, addresses[j]) << i << " lists " << j << " in send order";
      EXPECT_EQ(other.filenameWip, u"n/a");
      EXPECT_TRUE(other.fileIsPrimary);
    }
  }

  // Each record's message keeps the other pages: "n/a" is a location the
  // writer keeps.
  RegisterDraftMetadataMessageType();
  QVMessageQLWIPMetaData message(u"ann@shop.test");
  // PageRecord leaves the draft location empty; the message's own page gets a real one here.
  records[1].fileList[0].filenameWip = u"http://shop.test/QVWIP/0123456789abcdef/prices.htm";
  message.AddVersion(records[1]);
  CString text;
  message.Write(text, u"_qv/ql3beta/WIPMetaData/", u"wipMeta.x.qsi", 1700000000);
  std::unique_ptr<QVMessage> read = ParseMessage(pl::ToUtf8(text.View()));
  // Null if parsing failed or gave another message type; read keeps ownership.
  auto* metaData = dynamic_cast<QVMessageQLWIPMetaData*>(read.get());
  ASSERT_NE(metaData, nullptr);
  ASSERT_EQ(metaData->versions.size(), 1u);
  EXPECT_EQ(metaData->versions[0].associatedList.size(), 2u);
}

TEST(SendRecords, ASinglePageListsNothing) {
  std::vector<DraftVersion> records = {PageRecord(u"Home", u"http://shop.test/index.htm")};
  AssociateSendRecords(records);
  EXPECT_TRUE(records[0].associatedList.empty());
  std::vector<DraftVersion> none;
  AssociateSendRecords(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace send_records_test
