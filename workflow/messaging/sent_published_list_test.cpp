// The sent and published items list's file: written whole, read back
// leniently, purged of old entries, and kept aside when unreadable.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/sent_published_list.h"

// Named: the folder's tests share unity batches.
namespace sent_published_list_test {

CString Text(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

// Each test gets a fresh fixture with its own scratch folder, so no list file carries over from
// one test to the next.
class SentPublishedFile : public ::testing::Test {
 protected:
  SentPublishedFile() : folder_("ql-sent-list"), path_(folder_.path() + "/czSentPublished1.xml") {}
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // test calls Load.
  void WriteList(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Date(std::time_t when) { return pl::ToUtf8(FormatInternetDate(when)); }
  // The other attributes are left out on purpose of brevity, so entries made here also exercise
  // the defaults. Lines end in a bare carriage return, as in the list's own format.
  std::string Item(const std::string& state, const std::string& title, std::time_t when) {
    return "\t<item state=\"" + state + "\" url=\"http://shop.test/a.htm\" title=\"" + title + "\" date=\"" +
           Date(when) + "\" />\r";
  }
  std::string ListOf(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<qv_sent_published_list1>\r" + items +
           "</qv_sent_published_list1>";
  }

  pl::ScratchFolder folder_;
  std::string path_;
  // Taken once, so that the date written to the file and the one expected after reading are the
  // same second.
  const std::time_t now_ = std::time(nullptr);
};

TEST_F(SentPublishedFile, EntriesRoundTripWithSpecialCharactersInTheirOwnLineFormat) {
  SentPublishedItemsList missing(Text(path_));
  missing.Load();
  // A missing file leaves the list unloaded, whereas an unreadable one counts as loaded and empty.
  EXPECT_FALSE(missing.IsLoaded()) << "no file yet";

  const std::string bytes =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<qv_sent_published_list1>\r\t<item state=\"pending\" "
      "url=\"http://shop.test/a.htm?x=1&amp;y=&quot;2&quot;\" title=\"Fish &amp; &quot;Chips&quot; "
      "&lt;&apos;&gt;\" wip_meta_address=\"_qv/ql3beta/WIPMetaData/w.qsi\" full_name=\"Ann\" "
      "e_mail=\"ann@shop.test\" recipient_full_name=\"Bo\" recipient_e_mail=\"bo@shop.test\" date=\"" +
      Date(now_) + "\" was_viewed=\"true\" />\r</qv_sent_published_list1>";
  WriteList(bytes);
  SentPublishedItemsList list(Text(path_));
  list.Load();
  EXPECT_TRUE(list.IsLoaded());
  ASSERT_EQ(list.GetList(false).size(), 1u);
  const SentPublishedItem& item = list.GetList(false).front();
  EXPECT_EQ(item.state, SentItemState::pending);
  EXPECT_EQ(item.url, Text("http://shop.test/a.htm?x=1&y=\"2\""));
  EXPECT_EQ(item.title, Text("Fish & \"Chips\" <'>"));
  EXPECT_EQ(item.wipMetaAddress, Text("_qv/ql3beta/WIPMetaData/w.qsi"));
  EXPECT_EQ(item.fullName, Text("Ann"));
  EXPECT_EQ(item.eMail, Text("ann@shop.test"));
  EXPECT_EQ(item.recipientFullName, Text("Bo"));
  EXPECT_EQ(item.recipientEMail, Text("bo@shop.test"));
  EXPECT_EQ(item.date, now_);
  EXPECT_TRUE(item.wasViewed);
  // Loading ends in a purge that saves, so this comparison also checks the writer: attribute
  // order, escapes and line ends must match byte for byte.
  EXPECT_EQ(pl::ReadFileBytes(path_), bytes) << "rewritten by the load's purge, unchanged";
}

TEST_F(SentPublishedFile, StatesReadInAnyCaseMissingValuesTakeDefaultsAndTheListSortsInFourGroups) {
  const std::time_t day = 86400;
  WriteList(ListOf(Item("PUBLISHED_wip", "p1", now_ - day) + Item("nonsense", "w1", now_ - 3 * day) +
                   Item("canceled_WIP", "c1", now_ - day) + Item("pending", "n1", now_ - 5 * day) +
                   Item("published_WIP", "p2", now_) + Item("work_in_progress", "w2", now_) +
                   "\t<ITEM title=\"bare\" />\r"));
  SentPublishedItemsList list(Text(path_));
  list.Load();
  ASSERT_EQ(list.GetList(false).size(), 7u);
  // Must come before the sorted call below, which reorders the list; until then the bare entry is
  // last, as in the file.
  const SentPublishedItem& bare = list.GetList(false).back();
  EXPECT_EQ(bare.state, SentItemState::work_in_progress);
  EXPECT_EQ(bare.date, 0);
  EXPECT_FALSE(bare.wasViewed);
  std::string order;
  for (const SentPublishedItem& item : list.GetList(true)) order += pl::ToUtf8(item.title) + " ";
  // Pending n1 leads despite its age. Then follow the works in progress by date, w2 of today, w1
  // of three days ago and bare with date 0, then p2 before p1, and the cancelled c1.
  EXPECT_EQ(order, "n1 w2 w1 bare p2 p1 c1 ");
}

TEST_F(SentPublishedFile, LoadingDropsMonthOldPublishedEntriesAndRewritesTheFile) {
  const std::time_t day = 86400;
  // The entries of 31 and 40 days are closed and past the month. The one of 90 days is older still
  // but open, so it has to survive.
  WriteList(ListOf(Item("published_WIP", "old", now_ - 31 * day) + Item("canceled_WIP", "older", now_ - 40 * day) +
                   Item("work_in_progress", "open", now_ - 90 * day) + Item("published_WIP", "recent", now_ - day)));
  SentPublishedItemsList list(Text(path_));
  list.Load();
  std::string kept;
  for (const SentPublishedItem& item : list.GetList(false)) kept += pl::ToUtf8(item.title) + " ";
  EXPECT_EQ(kept, "open recent ");
  const std::string bytes = pl::ReadFileBytes(path_);
  EXPECT_EQ(bytes.find("title=\"old\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("title=\"recent\""), std::string::npos);

  // Zero days puts the limit at the present, so the day-old published entry goes and only the open
  // one is left.
  list.Purge(0);
  ASSERT_EQ(list.GetList(false).size(), 1u);
  EXPECT_EQ(list.GetList(false).front().title, Text("open"));
}

TEST_F(SentPublishedFile, AnUnreadableListLoadsEmptyAndIsKeptAside) {
  // The first text is well formed but has the wrong root around a valid list. The second breaks
  // off after a complete list, so entries already read must be discarded as well.
  const std::string cases[] = {
      "<?xml version=\"1.0\"?><other><qv_sent_published_list1>" + Item("pending", "x", now_) +
          "</qv_sent_published_list1></other>",
      ListOf(Item("pending", "x", now_)) + "<broken",
  };
  for (const std::string& bytes : cases) {
    WriteList(bytes);
    // The copy left by the previous case is removed, so the check below proves that this load made
    // its own.
    std::filesystem::remove(path_ + ".bad");
    SentPublishedItemsList list(Text(path_));
    list.Load();
    EXPECT_TRUE(list.GetList(false).empty()) << bytes;
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(pl::ReadFileBytes(path_ + ".bad"), bytes);
  }
}

}  // namespace sent_published_list_test
