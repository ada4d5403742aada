/*
 * Checks the text form of a message in both directions, using user-data messages as the sample
 * kind. Bytes writes a message at a fixed place, File builds small files by hand, and ParseMessage
 * turns bytes back into a message or returns null when it refuses them. The remaining tests cover
 * entity decoding, path splitting and copying. Kinds must be registered before anything is parsed,
 * because the reader accepts registered message types only.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/messaging_test_support.h"
#include "workflow/messaging/user_data_message.h"

namespace {

using messaging_testing::Text;

class MessageFile : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, which is enough because the registration is
  // shared by its tests.
  static void SetUpTestSuite() { messaging_testing::RegisterTestKinds(); }
};

// The message is not const because Write stores the folder, file name and date in it; tests rely
// on this when they call GetPath afterwards.
std::string Bytes(QVMessage& message, std::time_t date) {
  CString text;
  message.Write(text, CString(u"_qv/ql3beta/messaging/users/list/"), CString(u"UserData.abc.qsi"), date);
  return pl::ToUtf8(text);
}

// A header with the given attributes and one user-data body line.
std::string File(const std::string& root, const std::string& attributes) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<" + root + " " + attributes +
         ">\r\t<user_e_mail value=\"x@y.test\" />\r</" + root + ">\r";
}

const std::string kHeader =
    "version=\"1\" mailbox=\"m/\" id=\"UserData.a.qsi\" sender=\"s@x.test\" date_sent=\"Thu, 01 Jan 1970 00:00:00 "
    "GMT\" msg_type=\"Orvanel-QL-User Data\" msg_version=\"1\"";

TEST_F(MessageFile, ANewMessageWritesTheHeaderLineByLineWithLoneCarriageReturns) {
  QVMessageQLUserData message(Text("ann@shop.test"), CString(), Text("Ann"), Text("ann@shop.test"), Text("Editor"));
  // Date 0 is the start of 1970 in GMT. The first two attributes have their own layout, while the
  // rest follow a tab and a space. An empty recipient is still written, and the last attribute
  // closes the tag.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\r"
      "<qv_message_header version=\"1\"\r"
      "\tgenerator=\"Orvanel Quillory\"\r"
      "\t mailbox=\"_qv/ql3beta/messaging/users/list/\"\r"
      "\t id=\"UserData.abc.qsi\"\r"
      "\t sender=\"ann@shop.test\"\r"
      "\t recipient=\"\"\r"
      "\t date_sent=\"Thu, 01 Jan 1970 00:00:00 GMT\"\r"
      "\t msg_type=\"Orvanel-QL-User Data\"\r"
      "\t msg_version=\"1\"\r"
      "\t write_count=\"0\">\r\r"
      "\t<user_full_name value=\"Ann\" />\r"
      "\t<user_e_mail value=\"ann@shop.test\" />\r"
      "\t<user_role value=\"Editor\" />\r"
      "\r</qv_message_header>\r";
  EXPECT_EQ(Bytes(message, 0), expected);
  EXPECT_EQ(message.GetPath(), Text("_qv/ql3beta/messaging/users/list/UserData.abc.qsi"));
}

TEST_F(MessageFile, WhatIsWrittenReadsBackWithEveryValueAndSpecialCharacters) {
  // These values hold the five characters XML reserves, so the round trip fails if either escaping
  // or decoding is left out.
  QVMessageQLUserData message(Text("a&b\"c'<d>@shop.test"), Text("bo@shop.test"), Text("Ann & \"Co\""),
                              Text("ann@shop.test"), Text("<Editor>"));
  // Differs from the default 0, so a count that was not read back would show.
  message.writeCount = 7;
  const std::string bytes = Bytes(message, 1709647629);
  EXPECT_NE(bytes.find("sender=\"a&amp;b&quot;c&apos;&lt;d&gt;@shop.test\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("date_sent=\"Tue, 05 Mar 2024 14:07:09 GMT\""), std::string::npos) << bytes;

  const std::unique_ptr<QVMessage> read = ParseMessage(bytes);
  // Null if parsing was refused or produced another kind; the assertion stops the test before the
  // pointer is used.
  const auto* user = dynamic_cast<const QVMessageQLUserData*>(read.get());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->sender, message.sender);
  EXPECT_EQ(user->recipient, message.recipient);
  EXPECT_EQ(user->GetPath(), message.GetPath());
  EXPECT_EQ(user->dateSent, 1709647629);
  EXPECT_EQ(user->writeCount, 7);
  // Compared with the literal text because Write does not set the generator field of the message
  // it writes.
  EXPECT_EQ(user->generator, Text("Orvanel Quillory"));
  EXPECT_EQ(user->userFullName, message.userFullName);
  EXPECT_EQ(user->userRole, message.userRole);
}

TEST_F(MessageFile, HeadersAreReadOrRefusedByTheirNamesAndNumbers) {
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
  };
  // Names of elements and attributes, and the message type, match without regard to case. The text
  // cut at 150 bytes ends inside the date_sent value, so its root element is never closed.
  const Case cases[] = {
      {"capital names",
       File("QV_MESSAGE_HEADER",
            "VERSION=\"1\" Mailbox=\"m/\" ID=\"UserData.a.qsi\" SENDER=\"s@x\" "
            "DATE_SENT=\"Thu, 01 Jan 1970 00:00:00 GMT\" MSG_TYPE=\"orvanel-ql-"
            "user data\" MSG_VERSION=\"1\""),
       true},
      {"no recipient or write count", File("qv_message_header", kHeader), true},
      {"header version 2", File("qv_message_header", kHeader + " version=\"2\""), false},
      {"unregistered type", File("qv_message_header", kHeader + " msg_type=\"Orvanel-QL-Nothing\""), false},
      {"registered type, body version 3", File("qv_message_header", kHeader + " msg_version=\"3\""), false},
      {"no sender", File("qv_message_header", kHeader + " sender=\"\""), false},
      {"another root", File("message", kHeader), false},
      {"not well-formed", File("qv_message_header", kHeader).substr(0, 150), false},
      {"unknown body element", "<qv_message_header " + kHeader + "><other value=\"1\" /></qv_message_header>", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<QVMessage> message = ParseMessage(c.bytes);
    EXPECT_EQ(message != nullptr, c.read) << c.what;
    if (message) {
      // Neither accepted file has a write_count attribute, so the count must stay at 0.
      EXPECT_EQ(message->writeCount, 0) << c.what;
    }
  }
}

TEST_F(MessageFile, FilesNamingAnythingOutsideThemselvesAreRefused) {
  // Well-formed XML whose entity is declared in the file itself; it is refused all the same.
  const std::string entity =
      "<?xml version=\"1.0\"?>\r<!DOCTYPE qv_message_header [<!ENTITY who \"mallory\">]>\r<qv_message_header " +
      kHeader + "><user_e_mail value=\"&who;\" /></qv_message_header>";
  // Here the document type points to another file by its address, and the message must be refused.
  const std::string outside =
      "<?xml version=\"1.0\"?>\r<!DOCTYPE qv_message_header SYSTEM \"file:///etc/passwd\">"
      "<qv_message_header " +
      kHeader + " />";
  EXPECT_EQ(ParseMessage(entity), nullptr);
  EXPECT_EQ(ParseMessage(outside), nullptr);
}

TEST_F(MessageFile, EntitiesDecodeInOnePassAndPathsSplitAtTheLastSlash) {
  // Decoding "&amp;apos;" gives "&apos;" and stops there; a second pass would wrongly turn it into
  // an apostrophe.
  EXPECT_EQ(DecodeXMLEntities(Text("&amp;apos; &lt;a&gt; &quot;&apos;")), Text("&apos; <a> \"'"));
  CString folder, id;
  SplitMessagePath(Text("a/b/c.qsi"), folder, id);
  EXPECT_EQ(folder, Text("a/b/"));
  EXPECT_EQ(id, Text("c.qsi"));
  // Folder still holds "a/b/" from the call before, so this also shows that a path without a slash
  // clears it.
  SplitMessagePath(Text("c.qsi"), folder, id);
  EXPECT_EQ(folder, CString());
  EXPECT_EQ(id, Text("c.qsi"));
}

TEST_F(MessageFile, ACopyHoldsEveryFieldAndChangesApart) {
  QVMessageQLUserData message(Text("ann@shop.test"), Text("bo@shop.test"), Text("Ann"), Text("ann@shop.test"),
                              Text("Editor"));
  message.info = Text("kept");
  // Place and file name are set by hand since nothing is written here; GetPath simply joins them.
  message.mailbox = Text("box/");
  message.id = Text("UserData.x.qsi");
  message.dateSent = 42;
  message.generator = Text("other");
  message.writeCount = 3;
  message.flags = 5;
  QVMessageQLUserData copy = message;
  // Changing the copy must leave the original's sender alone.
  copy.sender = Text("eve@shop.test");
  EXPECT_EQ(message.sender, Text("ann@shop.test"));
  EXPECT_EQ(copy.recipient, message.recipient);
  EXPECT_EQ(copy.info, message.info);
  EXPECT_EQ(copy.GetPath(), Text("box/UserData.x.qsi"));
  EXPECT_EQ(copy.dateSent, 42);
  EXPECT_EQ(copy.generator, message.generator);
  EXPECT_EQ(copy.writeCount, 3);
  EXPECT_EQ(copy.flags, 5);
  // Never set above, so this is the default carried over.
  EXPECT_EQ(copy.version, 1u);
  EXPECT_EQ(copy.userRole, message.userRole);
}

}  // namespace
