/*
 * Opens, saves and parses pages to check how a document tells XML from markup, what it keeps when
 * the XML parser refuses a page, and how the namespace maps are built. Most tests write a page
 * into a scratch folder, open it and compare the text written back with the original. Others cover
 * the layout mode, the preference for server pages, script scopes, document types, new pages and
 * temporary documents. Several of them change global state, such as the installed parser, the
 * script hooks or the type list, and restore it before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/doc_script_hooks.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/xml/xml_parser_manager.h"
#include "foundation/files/file_url_paths.h"
#include "platform/reg/profile.h"

namespace {

// The scratch folder belongs to the fixture, while each test creates its own documents, which are
// gone before the folder is.
class CorvelDocXml : public ::testing::Test {
 protected:
  std::string Source(CorvelDoc& doc) { return SourceOf(doc); }

  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_xml"};
};

constexpr const char* kTransitional = "-//W3C//DTD HTML 4.01 Transitional//EN";

// The text in before is joined to the DOCTYPE without a line break. An empty DOCTYPE still leaves
// the line break in front of the html tag.
std::string PageWithDocType(const std::string& doctype, const std::string& before = "") {
  return before + doctype + "\n<html><head><title>t</title></head><body><p>x</p></body></html>\n";
}

TEST_F(CorvelDocXml, TheDocTypeChoosesTheLayoutMode) {
  // The first two pages differ only in the DTD address: the Transitional DOCTYPE gives the quirks
  // layout without it and the standard one with it. The strict HTML 4.01 DOCTYPE needs no address
  // for the standard layout.
  const struct {
    std::string page;
    bool quirks;
    int kind;
  } cases[] = {
      {PageWithDocType(std::string("<!DOCTYPE HTML PUBLIC \"") + kTransitional + "\">"), true, DOCTYPE_HTML4},
      {PageWithDocType(std::string("<!DOCTYPE HTML PUBLIC \"") + kTransitional +
                       "\" \"http://www.w3.org/TR/html4/loose.dtd\">"),
       false, DOCTYPE_HTML4},
      {PageWithDocType("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"),
       false, DOCTYPE_XHTML},
      {PageWithDocType("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"), false, DOCTYPE_HTML4},
      {PageWithDocType(""), true, DOCTYPE_UNKNOWN},
      // A comment before the DOCTYPE forces the compatible layout; the
      // program's own "---...---" marker does not count as one.
      {PageWithDocType("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", "<!-- note -->"), true, DOCTYPE_HTML4},
      {PageWithDocType("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", "<!---x--->"), false, DOCTYPE_HTML4},
  };
  for (const auto& c : cases) {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("mode.html", c.page))) << c.page;
    EXPECT_EQ(doc.IsQuirksMode(), c.quirks) << c.page;
    EXPECT_EQ(doc.GetDocTypeInfo().kind, c.kind) << c.page;
    // The type information and the document have to point at the same run, since both are used to
    // reach the DOCTYPE.
    EXPECT_EQ(doc.GetDocTypeInfo().doctypeRun, doc.GetDocTypeRun()) << c.page;
    EXPECT_FALSE(doc.IsXmlDocument()) << c.page;
    // Working out the mode must not alter the page.
    EXPECT_EQ(Source(doc), c.page);
  }
}

TEST_F(CorvelDocXml, StyleSheetsAreNotSniffedAsXml) {
  const CString declared = u"<?xml version=\"1.0\"?>\n<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]>\n<note>n</note>";
  // Pairs a file name with a text, since both take part in the decision. The word xsl:stylesheet
  // refuses a page only inside the declaration, so the fourth case is still XML and the fifth is
  // not. In the last case the text after the first character looks like a declaration, but the
  // leading space refuses it.
  const struct {
    const char* name;
    CString text;
    bool xml;
    const char16_t* doctype;
  } cases[] = {
      {"data.xml", declared, true, u"<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]>"},
      {"style.xsl", declared, false, u""},
      {"STYLE.XSL", declared, false, u""},
      {"data.xml", u"<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\"/>", true, u""},
      {"page.html", u"<?xml version=\"1.0\" xsl:stylesheet?><p/>", false, u""},
      {"data.xml", u"<note>no declaration</note>", true, u""},
      {"page.html", u"<p>no declaration</p>", false, u""},
      {"page.html", u" ?xml version=\"1.0\"?><p/>", false, u""},
  };
  for (const auto& c : cases) {
    CorvelDoc doc;
    // Nothing is being loaded here, so the sniffing falls back to the document's path. The file
    // itself can be empty because the text is passed in directly.
    doc.SetPathName(scratch_.Write(c.name, ""), FALSE);
    // The old value shows that the text is emptied even when the answer is false.
    CString doctype = u"stale";
    EXPECT_EQ(doc.SniffXMLDoctype(c.text.View(), doctype), c.xml) << c.name << pl::ToUtf8(c.text.View());
    EXPECT_EQ(doctype.View(), c.doctype) << c.name;
  }
}

TEST_F(CorvelDocXml, XmlPageOpensThroughTheXmlParserAndWritesBack) {
  const std::string page =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><page><head>h</head>"
      "<body>b &amp; c</body><!--note--></page>";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("page.xml", page))) << pl::ToUtf8(doc.GetLastError().View());
  EXPECT_TRUE(doc.IsXmlDocument());
  EXPECT_TRUE(doc.GetParserMessages().empty());
  // 65001 is the Windows code page number of UTF-8, here taken from a page without a byte-order
  // mark.
  EXPECT_EQ(doc.GetEncoding(), 65001);
  ASSERT_NE(doc.GetXmlDeclarationRun(), nullptr);
  // The page structure is the program's own, not the page's elements that
  // happen to carry those names.
  for (::Run* run : {doc.GetHTMLRun(), doc.GetHeadRun(), doc.GetBodyRun()}) {
    ASSERT_NE(run, nullptr);
    EXPECT_NE(run->internalAttrs.GetValue(ATTR_XML_DUMMY_TAG, nullptr), nullptr);
    EXPECT_NE(run->internalAttrs.GetValue(ATTR_OMIT_START_TAG, nullptr), nullptr);
  }
  // The body text of the page hangs under the page's own body element, so the one supplied by the
  // program stays empty.
  EXPECT_EQ(doc.GetBodyRun()->FirstChildRaw(), nullptr);
  EXPECT_EQ(Source(doc), page);

  // The next page decides afresh: markup is not XML.
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("page.html", "<p>markup</p>")));
  EXPECT_FALSE(doc.IsXmlDocument());
  ASSERT_NE(doc.GetBodyRun(), nullptr);
  EXPECT_EQ(doc.GetBodyRun()->internalAttrs.GetValue(ATTR_XML_DUMMY_TAG, nullptr), nullptr);
}

// What the XML parser does not report (attribute quoting and spacing, the
// prolog, entity references as written, PIs, comments and CDATA) comes back
// from the source, so that opening and saving changes no byte.
TEST_F(CorvelDocXml, XmlPagesOpenAndSaveByteForByte) {
  // The first page mixes quote styles, spaces around an equals sign, an entity of its own, a
  // character reference, CDATA and a processing instruction. The second has line breaks and a tab
  // between attributes, a space before the closing bracket, and a DTD file that the test never
  // creates.
  const std::string pages[] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!DOCTYPE catalog [\n  <!ENTITY pub \"Orvn Press\">\n]>\n"
      "<?xml-stylesheet type=\"text/css\" href=\"c.css\"?>\n"
      "<!-- the catalog -->\n"
      "<catalog xmlns=\"urn:books\" xmlns:dc='urn:dc' version = \"2\">\n"
      "  <dc:title lang=\"en\">Books &amp; more &pub; &#169;</dc:title>\n"
      "  <item id=\"a1\" note='x &lt; y'/>\n"
      "  <code><![CDATA[if (a < b) { c(); }]]></code>\n"
      "  <?page-break now?>\n"
      "</catalog>\n",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE note SYSTEM \"note.dtd\">\n<note\n   to=\"a\"\tfrom=\"b\" "
      "><body>x</body></note>",
  };
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const CString path = scratch_.Write("catalog.xml", page);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << pl::ToUtf8(doc.GetLastError().View());
    ASSERT_TRUE(doc.IsXmlDocument());
    EXPECT_TRUE(doc.GetParserMessages().empty());
    EXPECT_EQ(Source(doc), page) << DumpRunTree(doc.GetRootRun());
    // Saving under a second name and comparing the bytes on disk also covers the encoding on the
    // way out, which comparing the source text does not.
    const CString copy = scratch_.Path("copy.xml");
    ASSERT_TRUE(doc.OnSaveDocument(copy)) << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_EQ(ReadFileBytes(pl::ToUtf8(copy.View())), page);
  }

  // The maps are read without a call to RebuildNamespaceMaps, so opening the page must already
  // have filled them.
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("catalog.xml", pages[0])));
  EXPECT_EQ(doc.LookupNamespaceURI(u"").View(), u"urn:books");
  EXPECT_EQ(doc.LookupNamespaceURI(u"dc").View(), u"urn:dc");
  CString qualified;
  // The prefix gives way to its URI: "urn:dc", a colon and "title".
  doc.QualifyTagName(u"dc:title", qualified);
  EXPECT_EQ(qualified.View(), u"urn:dc:title");
}

TEST_F(CorvelDocXml, BrokenXmlFallsBackToMarkupWithTheParserMessages) {
  // The item element is never closed, which XML does not allow and the markup parser puts up with.
  const std::string page = "<?xml version=\"1.0\"?><list><item>one</list>";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("broken.xml", page)));
  EXPECT_FALSE(doc.IsXmlDocument());
  EXPECT_FALSE(doc.GetParserMessages().empty());
  EXPECT_EQ(Source(doc), page);
  // Rebuilding looks only at whether messages are left, so the same call succeeds once they are
  // cleared, with no new parse in between.
  EXPECT_EQ(doc.RebuildNamespaceMaps(), 0) << "the last XML parse failed";
  doc.ClearParserMessages();
  EXPECT_EQ(doc.RebuildNamespaceMaps(), 1);
}

// A program that reads only HTML pages does not load the XML parser: its
// documents still open and save XML pages, read by the markup parser.
TEST_F(CorvelDocXml, WithoutTheXmlParserTheMarkupParserReadsXmlPages) {
  const std::string page = "<?xml version=\"1.0\"?>\n<note to=\"a\"><body>x &amp; y</body><empty/></note>\n";
  // Takes the parser away for the whole program, not just for one document. The block below ends
  // before it is installed again, so the first document lives entirely without it.
  RemoveXmlPageParser();
  {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("note.xml", page))) << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_FALSE(doc.IsXmlDocument());
    // No parser means that no parse took place, so there is nothing to report even though the page
    // was not read as XML.
    EXPECT_TRUE(doc.GetParserMessages().empty());
    EXPECT_EQ(Source(doc), page);
    // ParseXMLText returns 0 as soon as it gets no parser, before it touches the root.
    EXPECT_EQ(doc.ParseXMLText(u"<a>added</a>", 0, CString(), doc.GetRootRun(), 3), 0);
    EXPECT_EQ(Source(doc), page) << "the refused parse adds nothing";
    const CString copy = scratch_.Path("copy.xml");
    ASSERT_TRUE(doc.OnSaveDocument(copy)) << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_EQ(ReadFileBytes(pl::ToUtf8(copy.View())), page);
  }
  // The same text is opened again to show that the parser, and not the page, made the difference.
  InstallXmlPageParser();
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("note.xml", page)));
  EXPECT_TRUE(doc.IsXmlDocument());
  EXPECT_EQ(Source(doc), page);
}

TEST_F(CorvelDocXml, AFailedXmlParseLeavesTheTreeAsItWas) {
  const std::string page = "<p>kept</p>";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("kept.html", page)));
  // The parser builds into a container of its own, so the paragraph already under the root
  // survives the failure.
  EXPECT_EQ(doc.ParseXMLText(u"<a><b></a>", 0, CString(), doc.GetRootRun(), 3), 0);
  EXPECT_FALSE(doc.GetParserMessages().empty());
  EXPECT_EQ(Source(doc), page);
  // A successful parse appends after the existing content and drops the messages of the failed
  // one.
  EXPECT_EQ(doc.ParseXMLText(u"<a>added</a>", 0, CString(), doc.GetRootRun(), 3), 1);
  EXPECT_TRUE(doc.GetParserMessages().empty());
  EXPECT_EQ(Source(doc), page + "<a>added</a>");
}

TEST_F(CorvelDocXml, NamespaceMapsQualifyTagNames) {
  // Declares a default namespace, a prefixed one and a prefix with an empty URI, which the maps
  // leave out.
  const std::string page =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:e=\"\">"
      "<head><title>t</title></head><body><p>x</p></body></html>";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("ns.xhtml", page)));
  // The argument has no effect; the result is that of RebuildNamespaceMaps.
  EXPECT_EQ(doc.RefreshNamespaceMaps(0), 1);
  EXPECT_EQ(doc.LookupNamespaceURI(u"svg").View(), u"http://www.w3.org/2000/svg");
  EXPECT_EQ(doc.LookupNamespaceURI(u"").View(), u"http://www.w3.org/1999/xhtml");
  EXPECT_EQ(doc.LookupNamespaceURI(u"e").View(), u"") << "an empty URI declares nothing";
  // The third name is split at its last colon, so the prefix looked up is "x:y". It is not
  // declared, which leaves an empty URI in front of ":z".
  const struct {
    const char16_t* name;
    const char16_t* qualified;
  } names[] = {
      {u"svg:rect", u"http://www.w3.org/2000/svg:rect"},
      {u"p", u"http://www.w3.org/1999/xhtml:p"},
      {u"x:y:z", u":z"},
  };
  for (const auto& n : names) {
    CString qualified;
    doc.QualifyTagName(n.name, qualified);
    EXPECT_EQ(qualified.View(), n.qualified) << pl::ToUtf8(n.name);
  }

  // The same document is used again, so this also shows that the namespaces of the previous page
  // are gone.
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("plain.html", "<html><body><p>x</p></body></html>")));
  doc.RebuildNamespaceMaps();
  CString qualified;
  doc.QualifyTagName(u"p", qualified);
  EXPECT_EQ(qualified.View(), u"p") << "without a default namespace the name stays";
  EXPECT_FALSE(doc.NamespacesRebuiltInLookup());
  // One word other than zero is enough for a rebuild to be recorded as made during a lookup.
  doc.SetLookupLoadWords(1, 0);
  doc.RebuildNamespaceMaps();
  EXPECT_TRUE(doc.NamespacesRebuiltInLookup());
}

// Gives the preference tests a settings folder inside the scratch folder. The environment variable
// is set before the registry key is chosen, and TearDown undoes both, since they would otherwise
// last into later tests.
class CorvelDocPreferences : public CorvelDocXml {
 protected:
  void SetUp() override {
    // The final 1 makes setenv replace a value that is already there.
    setenv("QUILLORY_REGISTRY_DIR", pl::ToUtf8(scratch_.Path("registry").View()).c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
};

TEST_F(CorvelDocPreferences, ServerPagesAreNeverRewritten) {
  // Both fixes are switched on because the page holds a stray end tag for b: a page that may be
  // rewritten will be, and one that stays as it was must have been exempted by its name.
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Fix Invalid Nesting", true);
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Throw Away Extra End Tags", true);
  const std::string page = "<html><body><p>one</b></p></body></html>";
  // The whole extension is compared, without regard to case: .CS is exempt, while .csx is not.
  const struct {
    const char* name;
    bool rewritten;
  } cases[] = {{"page.html", true}, {"page.php", false}, {"PAGE.PHP", false},
               {"page.jsx", true},  {"page.csx", true},  {"page.CS", false}};
  for (const auto& c : cases) {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write(c.name, page)));
    EXPECT_EQ(doc.WasMarkupRewritten(), c.rewritten) << c.name;
  }
  // Until this line the preference was never written, so the exemption above is the default.
  // Switched off, it lets even a .php page be rewritten.
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Never Rewrite Certain Files", false);
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("page.php", page)));
  EXPECT_TRUE(doc.WasMarkupRewritten());
}

// Stands in for the script hooks and counts their calls. Ensure stores a pointer in the document's
// holder and Release sets it back to null, which is how the document can tell whether it has a
// scope.
struct ScopeLog {
  static int ensured;
  static int released;
  static int Ensure(CorvelDoc* document, CString&) {
    ++ensured;
    // Only the address matters, as a pointer that is not null. All documents share it, and nothing
    // reads the value.
    static int scope;
    *document->GetScriptScopeHolder() = &scope;
    return 1;
  }
  static int Release(CorvelDoc* document) {
    ++released;
    *document->GetScriptScopeHolder() = nullptr;
    return 1;
  }
};
int ScopeLog::ensured = 0;
int ScopeLog::released = 0;

TEST_F(CorvelDocXml, OpenedPagesGetTheirScriptScope) {
  SetDocumentScriptHooks({&ScopeLog::Ensure, &ScopeLog::Release});
  // The counters are static, so they are reset before use.
  ScopeLog::ensured = ScopeLog::released = 0;
  {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("page.html", "<p>x</p>")));
    EXPECT_NE(doc.GetScriptScope(), nullptr);
    // Opening a second page in the same document must not ask for another scope.
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("page.html", "<p>y</p>")));
    EXPECT_EQ(ScopeLog::ensured, 1) << "an existing scope is kept";
    doc.OnCloseDocument();
    EXPECT_EQ(ScopeLog::released, 1);
    EXPECT_EQ(doc.GetScriptScope(), nullptr);
  }
  {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("page.html", "<p>x</p>")));
  }
  // The count covers both blocks: one release came from closing the first document and one from
  // destroying the second. The first document, already closed, did not release again when it was
  // destroyed.
  EXPECT_EQ(ScopeLog::released, 2) << "a document freed unclosed drops its scope too";

  // The deleted-files list of the configuration, read in a temporary
  // document, gets none; in an ordinary document it does.
  ScopeLog::ensured = 0;
  TempCorvelDoc temp;
  ASSERT_TRUE(temp.OnOpenDocument(scratch_.Write("qv_deleted_files.xml", "<list/>")));
  EXPECT_EQ(temp.GetScriptScope(), nullptr);
  CorvelDoc ordinary;
  // Uses the file written for the temporary document, so only the class of the document differs.
  ASSERT_TRUE(ordinary.OnOpenDocument(scratch_.Path("qv_deleted_files.xml")));
  EXPECT_NE(ordinary.GetScriptScope(), nullptr);
  EXPECT_EQ(ScopeLog::ensured, 1);
  // An empty set of hooks removes the test's own, which are shared by all documents.
  SetDocumentScriptHooks({});
}

TEST_F(CorvelDocXml, TheFileNameGivesTheDocumentTypeButNotXml) {
  // Three types are registered, told apart by extension, so that a match by name can be
  // distinguished from the fallback.
  auto* page = new BlankDocumentProfile;
  page->id = u"Page";
  page->extensions.AddTail(u"page");
  page->internalType = INTERNAL_TYPE_HTML4;
  auto* xml = new BlankDocumentProfile;
  xml->id = u"XML";
  xml->extensions.AddTail(u"xml");
  xml->internalType = INTERNAL_TYPE_XML;
  // What a name of no known type is taken as.
  auto* text = new BlankDocumentProfile;
  text->id = u"Text";
  text->extensions.AddTail(u"txt");
  text->internalType = -1;
  GetDocumentTypes().Add(page);
  GetDocumentTypes().Add(xml);
  GetDocumentTypes().Add(text);

  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("a.page", "<p>x</p>")));
  EXPECT_EQ(doc.GetDocTypeInfo().documentType, page);
  EXPECT_EQ(doc.GetDocTypeInfo().kind, INTERNAL_TYPE_HTML4);
  // In the Windows form, below a folder whose name holds a dot.
  std::filesystem::create_directories(pl::ToUtf8(scratch_.Path("a.folder").View()));
  CorvelDoc below;
  // The extension has to come from the last part of the path: taken from the first dot, it would
  // begin inside the folder name and match no type.
  ASSERT_TRUE(below.OnOpenDocument(WindowsFormOfPath(scratch_.Write("a.folder/b.page", "<p>x</p>"))));
  EXPECT_EQ(below.GetDocTypeInfo().documentType, page);
  EXPECT_FALSE(below.IsSourceOnlyDocument());
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("refused.xml", "<a><b></a>")));
  // The type follows from the file name alone, while IsXmlDocument depends on the parser having
  // accepted the page, so the two can disagree.
  EXPECT_EQ(doc.GetDocTypeInfo().documentType, xml);
  EXPECT_FALSE(doc.IsXmlDocument()) << "the XML parser refused it: it was read as markup";
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("taken.xml", "<a><b/></a>")));
  EXPECT_TRUE(doc.IsXmlDocument());
  ClearDocumentTypes();
}

TEST_F(CorvelDocXml, NewPagesStartFromTheirTypesDefaultContent) {
  // Declared before the document, so it outlives the document that points to it.
  BlankDocumentProfile type;
  type.templatePath = scratch_.Write("Default.html", "<p>from the type</p>\n");
  CorvelDoc doc;
  // Assigned by hand because OnNewDocument takes its starting content from the type already set.
  doc.GetDocTypeInfo().documentType = &type;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(Source(doc), "<p>from the type</p>\n");
  // Content taken from a template does not count as a change by the user.
  EXPECT_FALSE(doc.IsModified());

  // A template that does not exist is no error: the call still succeeds, with different content.
  type.templatePath = scratch_.Path("missing.html");
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_NE(Source(doc).find("<title>"), std::string::npos) << "the program's own empty page";
  doc.GetDocTypeInfo().documentType = nullptr;
}

TEST_F(CorvelDocXml, TemporaryDocumentsKeepTheirErrorsAndOwner) {
  // The second argument comes back as the default parse flags.
  TempCorvelDoc doc(nullptr, 9);
  // The document lives on the stack, so the framework must not delete it.
  EXPECT_FALSE(doc.m_bAutoDelete);
  EXPECT_EQ(doc.GetDefaultParseFlags(), 9u);
  // Starts at a value other than the expected codes, so the first comparison shows that the call
  // wrote it.
  int error = -1;
  EXPECT_FALSE(doc.OpenWithErrorCode(scratch_.Path("missing.html"), &error));
  EXPECT_EQ(error, kTempDocNotFound);
  // A folder with the name of a page exists but cannot be read as a file, which sets this error
  // apart from the one for a missing file.
  std::filesystem::create_directories(pl::ToUtf8(scratch_.Path("folder.html").View()));
  EXPECT_FALSE(doc.OpenWithErrorCode(scratch_.Path("folder.html"), &error));
  EXPECT_EQ(error, kTempDocAccessDeniedLoading);
  // The same document opens a good page after two failures, and the code has to be reset.
  EXPECT_TRUE(doc.OpenWithErrorCode(scratch_.Write("good.html", "<p>x</p>"), &error));
  EXPECT_EQ(error, kTempDocNoError);
}

}  // namespace
