/*
 * Runs XMLParserManager through its public calls and checks what comes out: the run tree under a
 * host run, the error map, the document code page, the grammar reference and the plain-XML
 * answers. In-memory text goes through ParseBuffer and then Parse, and files go through ParseFile
 * and then Parse or Validate, so a source is always set before anything is parsed. The fixture's
 * one host run receives the tree of each parse in a test, so a test that parses again must allow
 * for what is already there. A loopback socket shows whether a parse tried to reach the network.
 */
#include "engine/xml/xml_parser_manager.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

// Every text of the tree, in document order.
CString AllText(const ::Run* run) {
  CString out;
  if (run->IsText()) {
    run->GetText(out);
    return out;
  }
  if (run->IsContainer()) {
    for (const ::Run* child : ChildrenOf(run)) out += AllText(child);
  }
  return out;
}

// A listening socket on the loopback interface that counts connections.
class LoopbackListener {
 public:
  LoopbackListener() {
    // The address below leaves the port at zero, so bind takes a free port from the system and
    // getsockname reads back which one. Tests can then run side by side without agreeing on a
    // number.
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 4);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Without this flag accept would wait for a client, and the expected case, where nobody
    // connects, would hang the test.
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~LoopbackListener() { close(fd_); }
  int Port() const { return port_; }
  bool SawConnection() const {
    // The system completes connections into the listen queue by itself, so a client that came
    // during the parse is still found here afterwards. Each call takes one connection off that
    // queue.
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return false;
    close(client);
    return true;
  }

 private:
  int fd_;
  int port_ = 0;
};

class XMLParserManagerTest : public ::testing::Test {
 protected:
  // Parse runs only if ParseBuffer accepted the text, so false can come from either step.
  bool ParseText(const std::u16string& text, XMLParserManager& manager) {
    return manager.ParseBuffer(text.data(), static_cast<int>(text.size()), tree_.Factory(), 65001, host_, CString(),
                               u"test.xml") &&
           manager.Parse();
  }

  // Must stay declared before the host pointer, whose initializer calls into this tree.
  TestTree tree_;
  ::Run* host_ = tree_.Top();
  pl::ScratchFolder scratch_;
};

TEST_F(XMLParserManagerTest, BalancedTextBecomesOneWrapperUnderTheHost) {
  XMLParserManager manager;
  ASSERT_TRUE(
      ParseText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\"><item>x &amp; y</item>"
                u"<![CDATA[<raw>]]><!-- c --><empty/></root>",
                manager));
  const std::vector<::Run*> top = ChildrenOf(host_);
  // The host gets a single child, and everything from the document, the declaration included,
  // hangs below that wrapper.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->tag, TAG_CONTENT_ANY);
  const std::vector<::Run*> body = ChildrenOf(top[0]);
  ASSERT_EQ(body.size(), 2u);  // the declaration and the root element
  EXPECT_EQ(body[0]->AsDirective()->markup, u"xml version=\"1.0\" encoding=\"UTF-8\"");
  EXPECT_EQ(CString(TagIdToName(body[1]->tag)), u"root");
  const std::vector<::Run*> inner = ChildrenOf(body[1]);
  // The four are the item element, the CDATA text, the comment and the empty element. The entity
  // arrives decoded and the CDATA text arrives without its delimiters, so its angle brackets are
  // plain characters.
  ASSERT_EQ(inner.size(), 4u);
  EXPECT_EQ(AllText(inner[0]), u"x & y");
  EXPECT_EQ(AllText(inner[1]), u"<raw>");
  EXPECT_EQ(inner[2]->AsDirective()->markup, u"-- c --");
  EXPECT_EQ(CString(TagIdToName(inner[3]->tag)), u"empty");
  EXPECT_EQ(manager.GetDocumentCodePage(), 65001);
}

TEST_F(XMLParserManagerTest, MalformedTextFailsLeavingNothingAndReportsWhere) {
  XMLParserManager manager;
  EXPECT_FALSE(ParseText(u"<root>\n<open></root>", manager));
  // Runs built before the error must not stay behind: the host is as empty as before the parse.
  EXPECT_TRUE(ChildrenOf(host_).empty());
  const SAXToRunHandler::ErrorMap* errors = manager.GetHandlerErrors();
  ASSERT_NE(errors, nullptr);
  ASSERT_EQ(errors->size(), 1u);
  // Errors are grouped under the system id that ParseText handed to ParseBuffer.
  EXPECT_EQ(errors->begin()->first, u"test.xml");
  int category = 0, line = 0, p1 = 0, p2 = 0;
  CString message;
  EXPECT_EQ(errors->begin()->second.front()->Describe(category, message, line, p1, p2), 0);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(category, 3);
  EXPECT_EQ(p1, -1);
  EXPECT_FALSE(message.IsEmpty());

  XMLParserManager latin;
  // The text is already UTF-16, so the encoding named in the declaration does not stop the parse.
  // It only decides the code page answer, which is -1 for names other than UTF-8.
  ASSERT_TRUE(ParseText(u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r/>", latin));
  EXPECT_EQ(latin.GetDocumentCodePage(), -1);
}

TEST_F(XMLParserManagerTest, MisreadUtf16TextIsRefused) {
  pl::ScriptedMessageBoxes boxes;
  XMLParserManager manager;
  // The characters ff and fe are the two bytes of a little-endian UTF-16 mark, each widened to a
  // character of its own, as happens when such a file is read as 8-bit text.
  const std::u16string text = u"\u00ff\u00fe<\0r/>";
  EXPECT_FALSE(manager.ParseBuffer(text.data(), static_cast<int>(text.size()), tree_.Factory(), 65001, host_, CString(),
                                   u"x.xml"));
  EXPECT_FALSE(manager.Parse());
  // Both calls fail but the user is told once: a Parse after a refused buffer adds no second
  // message.
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(XMLParserManagerTest, ExternalEntitiesAreNeverReadOrFetched) {
  const std::string secret = scratch_.Write("secret.txt", "TOPSECRET");
  // The listener comes first because its port number is part of the addresses written into the
  // documents.
  LoopbackListener listener;
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/x";
  const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY local SYSTEM \"file://" + secret +
                               "\">\n<!ENTITY remote SYSTEM \"" + url + "\">\n]>\n<r>[&local;][&remote;]</r>";
  const std::string dtdDocument = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"" + url + "\"><r/>";
  // The first document names a local file and a remote address as entities; the second names the
  // remote address as its external DTD.
  for (const std::string& text : {document, dtdDocument}) {
    const std::string path = scratch_.Write("doc.xml", text);
    XMLParserManager manager;
    ASSERT_TRUE(manager.ParseFile(CString(pl::FromNative(path)), tree_.Factory(), 65001, host_, CString()));
    // The result is ignored on purpose: whether such a document parses is not the question here,
    // only that nothing outside it was read.
    manager.Parse();
    for (const ::Run* run : ChildrenOf(host_)) EXPECT_EQ(AllText(run).Find(u"TOPSECRET"), -1);
    EXPECT_FALSE(listener.SawConnection());
    // The next document uses the same host, so the runs of this one are freed first.
    tree_.Factory().FreeChildren(host_);
  }
}

TEST_F(XMLParserManagerTest, EntityExpansionIsLimited) {
  // Entity a0 holds ten characters and each later one names its predecessor ten times, so a1
  // stands for 100 characters and a9 for 10 to the power of 10. A short text would fill memory if
  // expansion had no limit.
  std::u16string text = u"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxx\">";
  for (int i = 1; i < 10; ++i) {
    const std::u16string name = u"a" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    const std::u16string ref = u"&a" + std::u16string(1, static_cast<char16_t>(u'0' + i - 1)) + u";";
    std::u16string value;
    for (int k = 0; k < 10; ++k) value += ref;
    text += u"<!ENTITY " + name + u" \"" + value + u"\">";
  }
  text += u"]><r>&a9;</r>";
  XMLParserManager manager;
  EXPECT_FALSE(ParseText(text, manager));
  EXPECT_TRUE(ChildrenOf(host_).empty());
}

TEST_F(XMLParserManagerTest, GrammarReferenceFromTheDoctypeOrAsGiven) {
  XMLParserManager manager;
  const std::string path = scratch_.Write("site/doc.xml", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>");
  ASSERT_TRUE(manager.ParseFile(CString(pl::FromNative(path)), tree_.Factory(), 65001, host_, CString()));
  ASSERT_TRUE(manager.Parse());
  ASSERT_EQ(ChildrenOf(host_).size(), 1u);
  // This file has no XML declaration, so the doctype is the first run inside the wrapper.
  const ::Run* doctype = ChildrenOf(ChildrenOf(host_)[0])[0];
  EXPECT_TRUE(doctype->IsText());
  EXPECT_EQ(doctype->tag, 3);
  // The DTD's link is resolved against the document's folder.
  EXPECT_EQ(manager.GetGrammarReference().Right(11), u"/site/r.dtd")
      << pl::ToUtf8(manager.GetGrammarReference().View());

  XMLParserManager given;
  // The host still holds the first manager's tree. Validate can follow ParseFile directly, without
  // a Parse between them, and a reference given by the caller wins over the r.dtd in the doctype
  // and is kept as written.
  ASSERT_TRUE(given.ParseFile(CString(pl::FromNative(path)), tree_.Factory(), 65001, host_, u"mine.dtd"));
  CString message;
  EXPECT_TRUE(given.Validate(message)) << pl::ToUtf8(message.View());
  EXPECT_EQ(given.GetGrammarReference(), u"mine.dtd");
}

TEST(PlainXMLDocument, XslAndNonMarkupTextsAreNotPlainXml) {
  struct Case {
    const char16_t* path;
    const char16_t* text;
    bool xslCheck;
    bool plain;
  };
  // The stylesheet checks apply only to text that starts with an XML declaration, which is why
  // a.xsl holding just an element counts as plain. Empty text is judged by the file name, and a
  // leading space already fails.
  const Case cases[] = {
      {u"a.xsl", u"<?xml version=\"1.0\"?><x/>", true, false},
      {u"a.XSL", u"<?xml version=\"1.0\"?><x/>", true, false},
      {u"a.xml", u"<?xml version=\"1.0\"?><x/>", true, true},
      {u"a.xml", u"<?xml version=\"1.0\"?><xsl:stylesheet/>", true, false},
      {u"a.xml", u"<?xml version=\"1.0\"?><xsl:template/>", true, false},
      {u"a.xsl", u"<?xml version=\"1.0\"?><x/>", false, true},
      {u"a.xsl", u"<x/>", true, true},
      {u"a.xml", u" <x/>", true, false},
      {u"a.xml", u"", true, true},
      {u"a.txt", u"", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XMLParserManager::IsPlainXMLDocument(c.path, c.text, c.xslCheck), c.plain)
        << pl::ToUtf8(c.path) << " " << pl::ToUtf8(c.text);
  }
  CString text;
  EXPECT_FALSE(XMLParserManager::IsPlainXMLBytes(u"a.xsl", "\xef\xbb\xbf<?xml version=\"1.0\"?>", text, true));
  // The decoded text is handed back even when the answer is false, without the byte-order mark.
  EXPECT_EQ(text, u"<?xml version=\"1.0\"?>");
  // The explicit length of 10 keeps the zero bytes, at which a plain C string would end: two bytes
  // of mark and four characters of two bytes each.
  EXPECT_TRUE(XMLParserManager::IsPlainXMLBytes(u"a.xml", std::string("\xff\xfe<\0r\0/\0>\0", 10), text, true));
  EXPECT_EQ(text, u"<r/>");
}

}  // namespace
