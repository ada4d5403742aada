/*
 * Runs the real loader over small XML files written into a test configuration, then checks the
 * sorted list, the lookups over it and the messages shown for refused types and unreadable files.
 * The list and the default record are process-wide, so the fixture resets both around each test.
 * One test leaves files out and checks the splitting of extensions alone, and the last loads the
 * configuration that ships with the program.
 */
#include "engine/model/documents/document_types.h"

#include <gtest/gtest.h>

#include "engine/model/documents/doc_type_info.h"
#include "engine/model/documents/document_type_parser_context.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"

namespace {

// Wraps the types in the root element that the loader skips, so each type is a direct child of the
// root, where the loader starts its walk.
std::string TypeFile(const std::string& types) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<documenttypes>\n" + types + "</documenttypes>\n";
}

// The attributes are pasted in as written, so callers supply the quotes themselves.
std::string Type(const std::string& attrs, const std::string& inner = "") {
  return "<documenttype " + attrs + ">" + inner + "</documenttype>\n";
}

class DocumentTypesTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // LoadDocumentTypes returns at once when the list is not empty, so types left by an earlier
    // test would keep this test's files from being read.
    ClearDocumentTypes();
    // Short message texts let the tests compare whole strings: %s receives the type's title or the
    // file name, %d the line of the problem. They have to be written before LoadStringTables reads
    // them.
    WriteShared("Strings/doctypes.xml",
                "<strings><string id=\"documentTypes/cannotLoadDocumentTypeErrMsg\" value=\"refused %s\"/>"
                "<string id=\"documentTypes/cannotParseFileErrMsg\" value=\"unreadable %s at %d\"/></strings>");
    LoadStringTables();
  }
  void TearDown() override {
    ClearDocumentTypes();
    // The record points at a type of the list just cleared, so it is reset as well.
    DefaultDocTypeInfo() = DocTypeInfo();
    ConfigurationTest::TearDown();
  }

  // Loads the types and returns the texts of the message boxes in the order they came up. The
  // scripted boxes must exist before the load, since they are what records each request.
  std::vector<std::u16string> LoadAndCollectMessages() {
    pl::ScriptedMessageBoxes boxes;
    LoadDocumentTypes();
    std::vector<std::u16string> texts;
    for (const pl::MessageBoxRequest& box : boxes.Shown()) texts.push_back(box.text);
    return texts;
  }

  static std::vector<CString> Extensions(const BlankDocumentProfile* type) {
    std::vector<CString> out;
    // GetNext returns the current entry and moves the position on; the position becomes null after
    // the last one.
    for (POSITION pos = type->extensions.GetHeadPosition(); pos;) out.push_back(type->extensions.GetNext(pos));
    return out;
  }
};

// The first piece is kept whatever its length and keeps its case, while later pieces are put in
// lower case and dropped when they have one letter. So "c,htm" keeps "c", but "htm,html,c" loses
// it. A comma at the very start does not split: ",php" stays whole.
TEST(DocumentTypeExtensions, SplitsAtCommasDroppingOneLetterPieces) {
  struct Case {
    const char16_t* value;
    const char16_t* first;
    std::vector<CString> further;
  };
  const Case cases[] = {
      {u"htm,html,c", u"htm", {u"html"}},
      {u"c,htm", u"c", {u"htm"}},
      {u"HTML,SHTML,Stm", u"HTML", {u"shtml", u"stm"}},
      {u"php", u"php", {}},
      {u",php", u",php", {}},
      {u"a,b", u"a", {}},
  };
  for (const Case& c : cases) {
    CString first;
    CStringList further;
    DocumentTypeParserContext::SplitExtensions(c.value, first, further);
    EXPECT_EQ(first, CString(c.first)) << pl::ToUtf8(c.value);
    std::vector<CString> got;
    for (POSITION pos = further.GetHeadPosition(); pos;) got.push_back(further.GetNext(pos));
    EXPECT_EQ(got, c.further) << pl::ToUtf8(c.value);
  }
}

// The four types are declared out of order and with attribute names in mixed case, to show that
// neither matters to the result.
TEST_F(DocumentTypesTest, ReadsTypesAndSortsInternalTypesFirst) {
  WriteShared("DocumentTypes/types.xml",
              TypeFile(Type("id=\"Text\" internaltype=\"Text\" winfileextension=\"txt\" title=\"Attr\"",
                            "<title>\n  Plain\r\n text </title><description> Some\ntext </description>") +
                       Type("id=\"XML\" internaltype=\"XML\" winfileextension=\"xml,rss\" title=\"A-XML\"") +
                       Type("ID=\"HTML\" InternalType=\"HTML\" winfileextension=\"HTML,htm\" title=\"Zed\" "
                            "file=\"Default.html\" writebyteordermark=\"TRUE\"") +
                       Type("id=\"Tpl\" internaltype=\"TLTemplate\" winfileextension=\"qvt\" title=\"Beta\" "
                            "writebyteordermark=\"true\"")));
  EXPECT_TRUE(LoadAndCollectMessages().empty());
  const BlankDocumentList& list = GetDocumentTypes();
  ASSERT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list[0]->id, u"Tpl");  // sort-first group by title: "Beta" before "Zed"
  EXPECT_EQ(list[1]->id, u"HTML");
  // "A-XML" would come first by title alone, but it is not in the sort-first group and so follows
  // "Zed".
  EXPECT_EQ(list[2]->id, u"XML");
  EXPECT_EQ(list[3]->id, u"Text");

  const BlankDocumentProfile* text = FindDocumentType(u"Text");
  // The title element wins over the title attribute "Attr". Outer blanks go and the line break is
  // removed, leaving the one blank that stood before "text".
  EXPECT_EQ(text->title, u"Plain text");
  // A line break is removed without a blank in its place, so "Some" and "text" join.
  EXPECT_EQ(text->description, u"Sometext");
  EXPECT_EQ(text->internalType, INTERNAL_TYPE_OTHER);
  EXPECT_EQ(text->displayNumber, kDocumentTypeFromFile);

  const BlankDocumentProfile* html = FindDocumentType(u"HTML");
  EXPECT_EQ(Extensions(html), (std::vector<CString>{u"html", u"htm"}));
  // The default extension keeps the case of the first piece, "HTML", while the extension list
  // above holds it in lower case.
  EXPECT_EQ(html->defaultExtension, u".HTML");
  EXPECT_EQ(html->writeByteOrderMark, 0);  // only exactly "true" counts
  EXPECT_EQ(FindDocumentType(u"Tpl")->writeByteOrderMark, 1);
  EXPECT_EQ(html->templatePath, Shared(u"DocumentTypes\\NewDocuments\\Default.html"));
  EXPECT_EQ(FindDocumentType(u"html"), nullptr);  // ids compare with case

  EXPECT_EQ(DefaultDocTypeInfo().kind, DOCTYPE_OTHER);
  EXPECT_EQ(DefaultDocTypeInfo().documentType, html);
  EXPECT_EQ(InternalTypeForId(u"XML"), INTERNAL_TYPE_XML);
  // An unknown id gets the HTML internal type, not an error value.
  EXPECT_EQ(InternalTypeForId(u"missing"), INTERNAL_TYPE_HTML);
  EXPECT_EQ(IdForInternalType(INTERNAL_TYPE_OTHER), u"Text");
  EXPECT_EQ(IdForInternalType(INTERNAL_TYPE_TLTEMPLATE), u"Tpl");
  // No loaded type has this internal type, so the id is empty.
  EXPECT_EQ(IdForInternalType(INTERNAL_TYPE_TLEXTENSION), u"");
  EXPECT_EQ(IdForTitle(u"A-XML"), u"XML");
  // "rss" is the second extension of the XML type; extensions compare without case, unlike ids.
  EXPECT_TRUE(IsXmlFileName(u"feed.RSS"));
  EXPECT_TRUE(IsXmlFileName(u"any.Xml"));
  EXPECT_FALSE(IsXmlFileName(u"page.html"));
}

TEST_F(DocumentTypesTest, FileNamesFindTheirTypeByTheTextAfterTheFirstDot) {
  WriteShared("DocumentTypes/types.xml",
              TypeFile(Type("id=\"HTML\" internaltype=\"HTML\" winfileextension=\"html,htm\" title=\"HTML\"") +
                       Type("id=\"Text\" internaltype=\"Text\" winfileextension=\"txt\" title=\"Text\"") +
                       Type("id=\"Loc\" internaltype=\"HTML\" winfileextension=\"en.html\" title=\"Localised\"") +
                       Type("id=\"ASP-VB\" servermodel=\"ASP VBScript\" winfileextension=\"asp\" title=\"B\"") +
                       Type("id=\"ASP-JS\" servermodel=\"ASP JavaScript\" winfileextension=\"asp\" title=\"A\"")));
  EXPECT_TRUE(LoadAndCollectMessages().empty());
  // The text after the first dot is "en.html", which belongs to Loc; the text after the last dot,
  // "html", would have given HTML.
  EXPECT_EQ(DocumentTypeForFileName(u"index.en.html", nullptr)->id, u"Loc");
  EXPECT_EQ(DocumentTypeForFileName(u"index.HTM", nullptr)->id, u"HTML");
  // An extension that no type declares ends at the Text type.
  EXPECT_EQ(DocumentTypeForFileName(u"notes.unknown", nullptr)->id, u"Text");
  EXPECT_EQ(DocumentTypeForFileName(u"txt", nullptr)->id, u"Text");
  // Several server types: the later one of the sorted list without a document.
  EXPECT_EQ(DocumentTypeForFileName(u"a.asp", nullptr)->id, u"ASP-VB");
  // The fixture's address serves only as a non-null pointer and must not be read through. With a
  // document given, the earlier of the two server types is expected, and title "A" sorts before
  // "B".
  EXPECT_EQ(DocumentTypeForFileName(u"a.asp", reinterpret_cast<const CorvelDoc*>(this))->id, u"ASP-JS");

  CStringList all, plain, server, none;
  ListDocumentTypes(false, 0, all);
  ListDocumentTypes(true, 2, server);
  ListDocumentTypes(false, 1, plain);
  // 3 is not one of the filters, and the list stays empty. The others split the five types into
  // three without a server model and two with one.
  ListDocumentTypes(false, 3, none);
  EXPECT_EQ(all.GetCount(), 5);
  EXPECT_EQ(plain.GetCount(), 3);
  EXPECT_EQ(server.GetHead(), u"A");
  EXPECT_TRUE(none.IsEmpty());

  EXPECT_EQ(FolderNameForType(FindDocumentType(u"ASP-VB")), u"ASP_VBS");
  EXPECT_EQ(ServerNameForType(FindDocumentType(u"ASP-VB")), u"ASP");
  // The server model "ASP JavaScript" supplies both parts: the server name "ASP" and the language
  // "JavaScript".
  EXPECT_EQ(ServerLanguageForType(FindDocumentType(u"ASP-JS")), u"JavaScript");
}

// Second is refused because "HTML", its second extension, equals the first type's "html" without
// case. Takes is refused too, although it has a server model, because the type holding "html" is a
// plain one. Two server types may share an extension, as the "asp" pair of the test before shows.
TEST_F(DocumentTypesTest, CollidingPlainTypeIsRefusedAndTheRestOfTheFileLoads) {
  WriteShared("DocumentTypes/types.xml",
              TypeFile(Type("id=\"HTML\" internaltype=\"HTML\" winfileextension=\"html\" title=\"HTML\"") +
                       Type("id=\"Other\" winfileextension=\"xhtml,HTML\" title=\"Second\"") +
                       Type("id=\"Server\" servermodel=\"S\" winfileextension=\"html\" title=\"Takes\"") +
                       Type("id=\"Last\" winfileextension=\"last\" title=\"Last\"")));
  const std::vector<std::u16string> messages = LoadAndCollectMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], u"refused Second");
  EXPECT_EQ(messages[1], u"refused Takes");
  // HTML and Last remain; a refused type does not stop the ones after it.
  EXPECT_EQ(GetDocumentTypes().GetSize(), 2);
  EXPECT_NE(FindDocumentType(u"Last"), nullptr);
}

TEST_F(DocumentTypesTest, UnparsableFileIsSkippedAndADefaultTypeAlwaysExists) {
  // The root is closed while the documenttype element is still open, so the file does not parse.
  WriteShared("DocumentTypes/a_broken.xml", "<documenttypes><documenttype id=\"X\"></documenttypes>");
  WriteShared("DocumentTypes/b_good.xml",
              TypeFile(Type("id=\"Text\" internaltype=\"Text\" winfileextension=\"txt\" title=\"Text\"")));
  const std::vector<std::u16string> messages = LoadAndCollectMessages();
  ASSERT_EQ(messages.size(), 1u);
  // Searching backwards from position 0 matches only at the start, which leaves the line number in
  // the message open.
  EXPECT_EQ(messages[0].rfind(u"unreadable a_broken.xml", 0), 0u);
  ASSERT_NE(FindDocumentType(u"Text"), nullptr);
  ASSERT_NE(GetDefaultDocumentType(), nullptr);
  EXPECT_EQ(GetDefaultDocumentTypeName(), u"HTML");
  // Text alone gives no default, so the loader adds its built-in HTML type, which takes "html"
  // because no file claimed it.
  EXPECT_EQ(DocumentTypeForFileName(u"x.html", nullptr), GetDefaultDocumentType());
  EXPECT_EQ(DefaultDocTypeInfo().documentType, GetDefaultDocumentType());
}

TEST_F(DocumentTypesTest, ShippedFilesLoadWithoutComplaint) {
  const std::filesystem::path shipped = std::filesystem::path(pl::SourceDir()) / "config/DocumentTypes";
  // Stops the test here, since the directory iterator below throws on a missing folder.
  ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    if (entry.path().extension() == ".xml") {
      WriteShared("DocumentTypes/" + entry.path().filename().string(), Read(entry.path().string()));
    }
  }
  // No message means that every copied file parsed and no type was refused.
  EXPECT_TRUE(LoadAndCollectMessages().empty());
  EXPECT_EQ(GetDefaultDocumentType()->id, u"HTML");
  EXPECT_EQ(DocumentTypeForFileName(u"a.xsl", nullptr)->id, u"XSLT");
  EXPECT_EQ(DocumentTypeForFileName(u"a.php", nullptr)->id, u"PHP_MySQL");
  EXPECT_EQ(ServerLanguageForType(FindDocumentType(u"PHP_MySQL")), u"");
  EXPECT_EQ(ServerNameForType(FindDocumentType(u"Brimstack")), u"Brim stack");
  EXPECT_EQ(ServerLanguageForType(FindDocumentType(u"Brimstack")), u"BQML");
  EXPECT_EQ(ServerLanguageForType(FindDocumentType(u"JSP")), u"Java");
  EXPECT_EQ(GetDocumentTypes()[0]->sortFirst, 1);
}

}  // namespace
