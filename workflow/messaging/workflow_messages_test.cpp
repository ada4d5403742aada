// The workflow's message kinds written to their files and read back, and
// the bodies the reader refuses.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/base/strings/utf.h"
#include "workflow/messaging/body_values.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/notify_messages.h"

// Named: the folder's tests share unity batches.
namespace workflow_messages_test {

CString Text(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

// Writes a message under a fixed folder, id and time and returns the file as UTF-8, the form
// ReadAs takes, so a test can compare what went in with what comes back.
std::string FileText(QVMessage& message) {
  CString text;
  message.Write(text, Text("_qv/ql3beta/messaging/users/bo/"), Text("notice.qsi"), 1700000000);
  return pl::ToUtf8(text);
}

// Wraps a hand-written body in a complete header. Only type, version and body vary, so a refusal
// in the tests below can be put down to the body. Lines end in a bare carriage return, as in the
// files the messages write themselves.
std::string FileWithBody(const std::string& type, int version, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<qv_message_header version=\"1\" mailbox=\"m/\" id=\"x.qsi\" "
         "sender=\"ann@shop.test\" recipient=\"bo@shop.test\" date_sent=\"Thu, 01 Jan 1970 00:00:00 GMT\" "
         "msg_type=\"" +
         type + "\" msg_version=\"" + std::to_string(version) + "\" write_count=\"3\">\r" + body +
         "\r</qv_message_header>\r";
}

// Parses the bytes and hands the message over as Kind. Null means either that the reader refused
// the file or that it made another kind; refusal, when given, tells the reason. Ownership moves
// only after the cast has succeeded, so a message of the wrong kind is still freed by read.
template <typename Kind>
std::unique_ptr<Kind> ReadAs(const std::string& bytes, int* refusal = nullptr) {
  std::unique_ptr<QVMessage> read = ParseMessage(bytes, refusal);
  auto* kind = dynamic_cast<Kind*>(read.get());
  if (!kind) return nullptr;
  read.release();
  return std::unique_ptr<Kind>(kind);
}

// Builds one send with two files, the first of them primary, and one associated file. The
// recipients go into a set, so their order in the call is lost and duplicates collapse. The send
// time is 100 seconds after the one FileText writes, so the version's time cannot be mistaken for
// the message's.
DraftVersion Version(const std::string& sender, std::initializer_list<const char*> recipients,
                     const std::string& comment) {
  DraftVersion version;
  version.sender = Text(sender);
  for (const char* recipient : recipients) version.recipients.insert(Text(recipient));
  version.comment = Text(comment);
  version.timeSent = 1700000100;
  version.guardFilename = Text("index.htm");
  version.fileList = {
      {Text("About & <us>"), Text("http://shop.test/QVWIP/ab12/about.htm"), Text("http://shop.test/about.htm"), true},
      {Text("Logo"), Text("http://shop.test/QVWIP/ab12/logo.gif"), Text("http://shop.test/logo.gif"), false}};
  version.associatedList = {
      {Text("Style"), Text("http://shop.test/QVWIP/ab12/s.css"), Text("http://shop.test/s.css"), false}};
  return version;
}

class WorkflowMessages : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The reader has to know the kinds by then, as each
  // test that parses relies on it to create them.
  static void SetUpTestSuite() {
    RegisterDraftMetadataMessageType();
    RegisterNotifyMessageTypes();
  }
};

// The title holds all five characters that XML reserves, and the address holds an ampersand, so a
// missing or doubled escape would show up. The write count is negative to prove that the sign
// survives.
TEST_F(WorkflowMessages, NoticesRoundTripEveryFieldWithSpecialCharacters) {
  QVMessageQLNotifyWIP waiting(Text("ann@shop.test"), Text("bo@shop.test"), Text("_qv/ql3beta/WIPMetaData/w1.qsi"),
                               Text("Fish & \"Chips\" <'today'>"), Text("http://shop.test/QVWIP/w1/a.htm?x=1&y=2"), -7);
  const std::string bytes = FileText(waiting);
  // Pins the written form itself and not just the round trip, since a writer and a reader wrong in
  // the same way would still agree with each other.
  EXPECT_NE(bytes.find("\t<page_title value=\"Fish &amp; &quot;Chips&quot; &lt;&apos;today&apos;&gt;\" />\r"),
            std::string::npos)
      << bytes;
  const auto read = ReadAs<QVMessageQLNotifyWIP>(bytes);
  ASSERT_NE(read, nullptr) << bytes;
  EXPECT_EQ(read->wipAddress, waiting.wipAddress);
  EXPECT_EQ(read->pageTitle, waiting.pageTitle);
  EXPECT_EQ(read->url, waiting.url);
  EXPECT_EQ(read->wipWriteCount, -7);

  QVMessageQLNotifyPublish published(Text("ann@shop.test"), Text("bo@shop.test"), Text("A & B"), Text("Ann \"A\""),
                                     Text("ann@shop.test"), 1700000200, Text("http://shop.test/a.htm"),
                                     Text("_qv/ql3beta/WIPMetaData/w1.qsi"), true);
  const auto back = ReadAs<QVMessageQLNotifyPublish>(FileText(published));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pageTitle, published.pageTitle);
  EXPECT_EQ(back->publisherFullName, published.publisherFullName);
  EXPECT_EQ(back->publisherEMail, published.publisherEMail);
  EXPECT_EQ(back->publishDate, published.publishDate);
  EXPECT_TRUE(back->isCancel);
  EXPECT_EQ(back->url, published.url);
  EXPECT_EQ(back->wipAddress, published.wipAddress);
}

TEST_F(WorkflowMessages, NoticeBodiesAreReadByNameInAnyCaseAndRefusedOtherwise) {
  struct Case {
    const char* body;
    int refusal;
  };
  // The first body mixes the case of element and attribute names and still reads; its count "12x"
  // gives 12, the leading digits. A second attribute is refused with the same code as no attribute
  // at all. A single attribute not called value, or an unknown element, is refused as an unknown
  // field.
  const Case cases[] = {
      {"<WIP_ADDRESS VALUE=\"m/w.qsi\" /><Url Value=\"http://a/\" /><wip_write_count value=\"12x\" />", 0},
      {"<url value=\"http://a/\" other=\"x\" />", kBodyMissingValue},
      {"<url />", kBodyMissingValue},
      {"<url address=\"http://a/\" />", kBodyUnknownField},
      {"<link value=\"http://a/\" />", kBodyUnknownField},
  };
  for (const Case& c : cases) {
    // Starts at -1, which no case expects, so a parse that never sets the code cannot pass for a
    // success, which is 0.
    int refusal = -1;
    const auto read = ReadAs<QVMessageQLNotifyWIP>(FileWithBody("Orvanel-QL-Notify WIP", 2, c.body), &refusal);
    EXPECT_EQ(refusal, c.refusal) << c.body;
    if (c.refusal != 0) continue;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->wipAddress, Text("m/w.qsi"));
    EXPECT_EQ(read->url, Text("http://a/"));
    EXPECT_EQ(read->wipWriteCount, 12);
    EXPECT_TRUE(read->pageTitle.IsEmpty()) << "a missing field stays empty";
  }
}

// Sends a draft twice, writes it and reads it back. The second send carries what is hard to write:
// a comment with the CDATA end mark in it and two files that each lack one address.
TEST_F(WorkflowMessages, MetadataKeepsItsHistoryWithCommentsWholeAndDropsIncompleteFiles) {
  QVMessageQLWIPMetaData metaData(Text("ann@shop.test"));
  metaData.AddVersion(Version("ann@shop.test", {"cy@shop.test", "bo@shop.test"}, "first"));
  // "]]>" would end a CDATA section early, so the comment comes back whole only if the writer
  // splits it and the reader joins the pieces again.
  DraftVersion second = Version("bo@shop.test", {"ann@shop.test"}, "line one\nline two ]]> and ]]]]>>\n");
  second.fileList.push_back({Text("No draft"), CString(), Text("http://shop.test/x.htm"), false});
  second.fileList.push_back({Text("No page"), Text("http://shop.test/QVWIP/ab12/y.htm"), CString(), false});
  metaData.AddVersion(second);
  // Has to follow the last AddVersion, which would put the state back to in transit.
  metaData.SetState(DraftState::edit);
  const std::string bytes = FileText(metaData);
  // bo is written before cy although the call names cy first, because the recipients are kept in a
  // sorted set. The state comes ahead of the versions.
  EXPECT_NE(bytes.find("\t<state value=\"edit\" />\r\t<version_list>\r\t\t<version>\r\t\t\t<sender "
                       "value=\"ann@shop.test\" />\r\t\t\t<recipients>\r\t\t\t\t<recipient value=\"bo@shop.test\" "
                       "/>\r\t\t\t\t<recipient value=\"cy@shop.test\" />\r\t\t\t</recipients>\r\t\t\t<comment><![CDATA["
                       "first]]>\r\t\t\t</comment>\r"),
            std::string::npos)
      << bytes;
  EXPECT_EQ(bytes.find("No draft"), std::string::npos) << "an entry without draft location is not written";
  EXPECT_EQ(bytes.find("No page"), std::string::npos) << "nor one without its page's address";

  const auto read = ReadAs<QVMessageQLWIPMetaData>(bytes);
  ASSERT_NE(read, nullptr) << bytes;
  EXPECT_EQ(read->state, static_cast<int>(DraftState::edit));
  ASSERT_EQ(read->versions.size(), 2u);
  EXPECT_EQ(read->versions[0].comment, Text("first"));
  EXPECT_EQ(read->versions[1].comment, second.comment);
  EXPECT_EQ(read->versions[0].recipients, metaData.versions[0].recipients);
  EXPECT_EQ(read->versions[1].timeSent, 1700000100);
  EXPECT_EQ(read->versions[1].guardFilename, Text("index.htm"));
  // Four entries went in and the two incomplete ones were dropped on writing, which leaves the two
  // that Version supplies.
  ASSERT_EQ(read->versions[1].fileList.size(), 2u);
  EXPECT_EQ(read->versions[1].fileList[0].title, Text("About & <us>"));
  EXPECT_TRUE(read->versions[1].fileList[0].fileIsPrimary);
  ASSERT_EQ(read->versions[1].associatedList.size(), 1u);
  EXPECT_EQ(read->versions[1].associatedList[0].filenameWip, Text("http://shop.test/QVWIP/ab12/s.css"));
  EXPECT_TRUE(read->IsLockable());
}

TEST_F(WorkflowMessages, MetadataBodiesAreReadByExactNamesAndRefusedOtherwise) {
  // Used twice in the last case below, once directly under a version and once inside its
  // file_list, where alone it counts.
  const std::string file =
      "<file><title value=\"T\" /><filename_wip value=\"http://a/QVWIP/x.htm\" />"
      "<file_url_deployed value=\"http://a/x.htm\" /><file_is_primary value=\"TRUE\" /></file>";
  struct Case {
    std::string body;
    int refusal;
    int state;
    size_t versions;
    size_t files;
  };
  // State values must match exactly, so "EDIT" is refused like "publish" and "cancel". Inside a
  // version, unknown names such as "SENDER" are passed over without a refusal, while a known
  // element without its value is refused. The last case holds the file twice but expects one,
  // since the copy outside file_list is ignored.
  const Case cases[] = {
      {"<version_list><version><sender value=\"a\" /></version></version_list>", 0, 0, 1, 0},
      {"<state value=\"in_transit\" />", 0, 0, 0, 0},
      {"<state value=\"publish\" />", kBodyBadValue, 0, 0, 0},
      {"<state value=\"cancel\" />", kBodyBadValue, 0, 0, 0},
      {"<state value=\"EDIT\" />", kBodyBadValue, 0, 0, 0},
      {"<state />", kBodyMissingValue, 0, 0, 0},
      {"<version_list><version><sender /></version></version_list>", kBodyMissingValue, 0, 0, 0},
      {"<version_list><version><SENDER value=\"a\" /><unknown x=\"1\" /></version></version_list>", 0, 0, 1, 0},
      {"<version_list><version>" + file + "<file_list>" + file + "</file_list></version></version_list>", 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    int refusal = -1;
    const auto read = ReadAs<QVMessageQLWIPMetaData>(FileWithBody("Orvanel-QL-WIP Meta Data", 2, c.body), &refusal);
    EXPECT_EQ(refusal, c.refusal) << c.body;
    if (c.refusal != 0) continue;
    ASSERT_NE(read, nullptr) << c.body;
    EXPECT_EQ(read->state, c.state) << c.body;
    ASSERT_EQ(read->versions.size(), c.versions) << c.body;
    // A case without versions has no first element to look at.
    if (c.versions) {
      EXPECT_EQ(read->versions[0].fileList.size(), c.files) << c.body;
    }
  }
}

TEST_F(WorkflowMessages, CommentsComeOnlyFromTheirValueOrTheCDataThatFollowsIt) {
  struct Case {
    std::string comment;
    std::string expected;
  };
  // A value attribute counts until CDATA follows, which replaces it; plain text is ignored with or
  // without a value. In the last case the first section ends after "a]]" and the second adds ">b",
  // which together give "a]]>b".
  const Case cases[] = {
      {"<comment value=\"said\" />", "said"},
      {"<comment value=\"said\"><![CDATA[written]]></comment>", "written"},
      {"<comment value=\"said\">plain text</comment>", "said"},
      {"<comment>plain <![CDATA[kept]]> text</comment>", "kept"},
      {"<comment><![CDATA[a]]]]><![CDATA[>b]]></comment>", "a]]>b"},
  };
  for (const Case& c : cases) {
    // zed is named twice and ahead of amy, yet the set read back holds each once, so neither
    // repetition nor file order survives.
    const std::string body = "<version_list><version><sender value=\"a\" />" + c.comment +
                             "<recipients><recipient value=\"zed\" /><recipient value=\"amy\" />"
                             "<recipient value=\"zed\" /></recipients></version></version_list>";
    const auto read = ReadAs<QVMessageQLWIPMetaData>(FileWithBody("Orvanel-QL-WIP Meta Data", 2, body));
    ASSERT_NE(read, nullptr) << body;
    ASSERT_EQ(read->versions.size(), 1u) << body;
    EXPECT_EQ(read->versions[0].comment, Text(c.expected)) << body;
    EXPECT_EQ(read->versions[0].recipients, (std::set<CString>{Text("amy"), Text("zed")})) << body;
  }
}

TEST_F(WorkflowMessages, QueriesAnswerOfTheCurrentVersionAndNothingWithoutOne) {
  // A message with no version at all must answer each query with an empty value or zero instead of
  // reaching for a last version that is not there.
  QVMessageQLWIPMetaData empty;
  EXPECT_TRUE(empty.GetPrimaryFileLocation(false).IsEmpty());
  EXPECT_TRUE(empty.GetPrimaryFileTitle().IsEmpty());
  EXPECT_TRUE(empty.GetLastSender().IsEmpty());
  EXPECT_EQ(empty.GetLastTimeSent(), 0);
  EXPECT_TRUE(empty.GetLastRecipients().empty());
  EXPECT_FALSE(empty.IsLastRecipient(Text("bo@shop.test")));

  QVMessageQLWIPMetaData metaData;
  // Set before the send on purpose: the check after AddVersion then shows that the send itself
  // changed the state from edit to in transit.
  metaData.SetState(DraftState::edit);
  metaData.AddVersion(Version("ann@shop.test", {"bo@shop.test"}, ""));
  DraftVersion noPrimary = Version("bo@shop.test", {"cy@shop.test"}, "");
  // Clears the one primary mark, so this version has files but no primary one.
  noPrimary.fileList[0].fileIsPrimary = false;
  EXPECT_EQ(metaData.state, static_cast<int>(DraftState::in_transit)) << "a send puts the draft in transit";
  EXPECT_EQ(metaData.GetPrimaryFileLocation(false), Text("http://shop.test/QVWIP/ab12/about.htm"));
  EXPECT_EQ(metaData.GetPrimaryFileLocation(true), Text("http://shop.test/about.htm"));
  EXPECT_EQ(metaData.GetPrimaryFileTitle(), Text("About & <us>"));
  EXPECT_TRUE(metaData.IsLastRecipient(Text("bo@shop.test")));
  // User ids are compared with their case, unlike the element names of a notice.
  EXPECT_FALSE(metaData.IsLastRecipient(Text("BO@shop.test")));
  // From here the version without a primary file is the current one. Its location is empty
  // although the earlier version has one, so queries do not fall back to older sends.
  metaData.AddVersion(noPrimary);
  EXPECT_TRUE(metaData.GetPrimaryFileLocation(true).IsEmpty());
  EXPECT_EQ(metaData.GetLastSender(), Text("bo@shop.test"));
  // Unlike the queries about the last send, this one looks through the whole history: ann sent
  // only the first version.
  EXPECT_TRUE(metaData.HasVersionFrom(Text("ann@shop.test")));
  EXPECT_FALSE(metaData.HasVersionFrom(Text("Ann@shop.test")));
  // Filled beforehand to show that a failed search empties the entry, so a caller finds no stale
  // values in it.
  DraftFileEntry primary{Text("kept?"), Text("x"), Text("y"), true};
  EXPECT_FALSE(QVMessageQLWIPMetaData::FindPrimaryFile(noPrimary, primary));
  EXPECT_TRUE(primary.title.IsEmpty());
  // 9 is no known state, and the text says so instead of failing.
  EXPECT_EQ(QVMessageQLWIPMetaData::StateText(9), Text("unknown"));
}

}  // namespace workflow_messages_test
