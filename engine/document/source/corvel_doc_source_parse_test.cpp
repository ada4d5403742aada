/*
 * Loads small pages from scratch files or strings and checks what the parse settled on: encoding,
 * byte order mark, XML or markup, repairs and DOCTYPE. Most tests write the document back as UTF-8
 * and compare it with the input, so any unwanted rewriting shows up as a text difference. Tests
 * that call ParseFromSource directly wrap a TLFile themselves, while others go through
 * OnOpenDocument, OnNewDocument or ParseHTMLText.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"

namespace {

class CorvelDocSourceParse : public ::testing::Test {
 protected:
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_source_parse"};

  std::string Source(CorvelDoc& doc) {
    CString text;
    EXPECT_TRUE(doc.WriteSource(text));
    return pl::ToUtf8(text.View());
  }
};

::Run* FirstElement(::Run* top, int tag) {
  // Depth-first search in document order. The top run itself is not tested, so searching from a
  // paragraph for TAG_P finds only one nested inside it.
  for (::Run* run = top->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == tag) return run;
    if (::Run* found = FirstElement(run, tag)) return found;
  }
  return nullptr;
}

TEST_F(CorvelDocSourceParse, ReadsTheFileInItsEncodingAndKeepsItsMark) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows:
  // "\x9Fe" would be read as a single escape.
  const std::string page =
      "<html><head><title>Gr\xC3\xBC\xC3\x9F"
      "e</title></head><body><p>\xE6\x97\xA5\xE6\x9C\xAC</p></body></html>\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool mark;
  };
  for (const Case& c : {Case{"marked.html", "\xEF\xBB\xBF" + page, true},
                        Case{"declared.html", "<meta charset=\"utf-8\">" + page, false}}) {
    CorvelDoc doc;
    TLFile file(scratch_.Write(c.name, c.bytes), CFile::modeRead, 65001);
    TLFileWrapper source(&file);
    ASSERT_EQ(doc.ParseFromSource(&source, doc.GetDefaultParseFlags()), 0) << c.name;
    // ParseFromSource fills the tree but leaves the structure cache alone, so a direct caller
    // rebuilds it.
    doc.RebuildStructureCache(2);
    EXPECT_EQ(doc.HasByteOrderMark(), c.mark) << c.name;
    EXPECT_EQ(doc.GetEncoding(), 65001) << c.name;
    // The old tree's computed styles are all stale after a load.
    EXPECT_EQ(doc.GetStyleRebuildMode(), 1) << c.name;
    // The mark is reported by HasByteOrderMark and is not part of the written text, so the marked
    // case expects the page without its three leading bytes.
    const std::string expected = c.mark ? page : c.bytes;
    EXPECT_EQ(Source(doc), expected) << c.name;
  }
}

// The second case is sniffed as XML, but its DOCTYPE contains XHTML, which skips the XML parser
// and clears kParseXml. The third goes to the XML parser first, and the source is then moved back
// to its starting position for the markup parse.
TEST_F(CorvelDocSourceParse, XmlIsTakenAsXmlUnlessItDeclaresXhtml) {
  struct Case {
    const char* name;
    const char* bytes;
    bool xml;
  };
  const Case cases[] = {
      {"note.xml", "<?xml version=\"1.0\"?>\n<note><to>Ann</to></note>\n", true},
      {"page.html",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html><body><p>x</p></body></html>\n",
       false},
      // Refused by the XML parser: read again from the start as markup.
      {"broken.xml", "<?xml version=\"1.0\"?>\n<a><b>text</a>\n", false},
  };
  for (const Case& c : cases) {
    CorvelDoc doc;
    // Turns the parser's fix-ups off; otherwise the mismatched end tag in broken.xml could be
    // repaired and its source would not come back unchanged.
    doc.SetKeepMarkupAsWritten(true);
    TLFile file(scratch_.Write(c.name, c.bytes), CFile::modeRead, 65001);
    TLFileWrapper source(&file);
    ASSERT_EQ(doc.ParseFromSource(&source, doc.GetDefaultParseFlags()), 0) << c.name;
    EXPECT_EQ(doc.IsXmlDocument(), c.xml) << c.name;
    EXPECT_EQ(Source(doc), c.bytes) << c.name;
  }
}

// ParseFromSource passes true as the default for the fix-up preferences, so the crossed b and p
// tags are rewritten on load. The same markup given as text must come back exactly.
TEST_F(CorvelDocSourceParse, AFileIsRepairedByDefaultATextIsNot) {
  const std::string page = "<p><b>bold</p> after\n";
  const CString path = scratch_.Write("nested.html", page);
  CorvelDoc fromFile;
  TLFile file(path, CFile::modeRead, 65001);
  TLFileWrapper source(&file);
  ASSERT_EQ(fromFile.ParseFromSource(&source, fromFile.GetDefaultParseFlags()), 0);
  EXPECT_TRUE(fromFile.WasMarkupRewritten());
  EXPECT_NE(Source(fromFile), page);

  CorvelDoc fromText;
  const CString text(pl::FromUtf8(page));
  ASSERT_EQ(fromText.ParseHTMLText(text.GetString(), 0, fromText.GetDefaultParseFlags()), 0);
  EXPECT_FALSE(fromText.WasMarkupRewritten());
  EXPECT_EQ(Source(fromText), page);
}

TEST_F(CorvelDocSourceParse, SniffingFindsTheDocTypeAndLeavesTheFileWhereItWas) {
  const std::string doctype = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">";
  struct Case {
    const char* name;
    std::string bytes;
    bool xml;
    bool hasDoctype;
  };
  // A prolog longer than the part read first still yields its DOCTYPE.
  const std::string longComment = "<!--" + std::string(40000, 'c') + "-->\n";
  // In long.html the comment's 40000 characters exceed the 16384 that ReadSourceProlog takes, so
  // the DOCTYPE is found by the second search through the file. The XML answer still comes from
  // the declaration at the start. In plain.html a DOCTYPE is found although the page is not XML.
  const Case cases[] = {
      {"short.html", "<?xml version=\"1.0\"?>\n" + doctype + "<html></html>", true, true},
      {"long.html", "<?xml version=\"1.0\"?>\n" + longComment + doctype + "<html></html>", true, true},
      {"plain.html", doctype + "<html></html>", false, true},
      {"none.html", "<html><body>no doctype</body></html>", false, false},
  };
  for (const Case& c : cases) {
    CorvelDoc doc;
    TLFile file(scratch_.Write(c.name, c.bytes), CFile::modeRead, 65001);
    TLFileWrapper source(&file);
    CString found;
    EXPECT_EQ(doc.SniffXMLDoctypeFromSource(source, found), c.xml) << c.name;
    EXPECT_EQ(found.Find(u"XHTML 1.0 Transitional") >= 0, c.hasDoctype) << c.name << ": " << pl::ToUtf8(found.View());
    EXPECT_EQ(source.GetPosition(), 0u) << c.name;
  }
}

// The body run exists even for zero bytes of input, yet it must not appear in the written source
// or mark the page modified.
TEST_F(CorvelDocSourceParse, AnEmptyFileOpensAsAnEmptyPage) {
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("empty.html", ""))) << pl::ToUtf8(doc.GetLastError().View());
  ASSERT_NE(doc.GetBodyRun(), nullptr);
  EXPECT_EQ(Source(doc), "");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(CorvelDocSourceParse, NewPageContentComesThroughTheSource) {
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_NE(doc.GetTitleRun(), nullptr);
  ASSERT_NE(doc.GetBodyRun(), nullptr);
  EXPECT_NE(Source(doc).find("<title>"), std::string::npos);
  // The memory the content came from is UTF-16; the page is not.
  EXPECT_NE(doc.GetEncoding(), 1200);
}

// Keeping case also sets kParseNoImpliedStructure, so the option changes nesting as well as names.
TEST_F(CorvelDocSourceParse, CaseSensitiveOptionClosesElementsOnlyAtTheirEndTags) {
  // Upper case: the case-kept names must still be the registry's own.
  const CString markup(u"<DIV><P>one<P>two</DIV>");
  for (const bool caseSensitive : {false, true}) {
    CorvelDoc doc;
    doc.SetParseCaseSensitive(caseSensitive);
    ASSERT_EQ(doc.ParseHTMLText(markup.GetString(), 0, doc.GetDefaultParseFlags()), 0);
    ::Run* first = FirstElement(doc.GetRootRun(), TAG_P);
    ASSERT_NE(first, nullptr);
    // Implied structure ends the first paragraph at the second; without it
    // the second nests in the first.
    EXPECT_EQ(FirstElement(first, TAG_P) != nullptr, caseSensitive);
  }
}

// The file's bytes are UTF-8 but its declaration says iso-8859-1. Read as declared, the two bytes
// of the accented letter become two characters and the search for it fails; only the configuration
// document finds it intact.
TEST_F(CorvelDocSourceParse, ConfigurationDocumentsReadAsUtf8WhateverTheyDeclare) {
  const std::string page = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<Menu><Item>caf\xC3\xA9</Item></Menu>\n";
  const CString path = scratch_.Write("menus.xml", page);
  for (const bool configuration : {false, true}) {
    CorvelDoc doc;
    doc.SetConfigurationDocument(configuration);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << pl::ToUtf8(doc.GetLastError().View());
    const std::string source = Source(doc);
    EXPECT_NE(source.find("<Menu><Item>"), std::string::npos) << source;
    EXPECT_EQ(source.find("caf\xC3\xA9<") != std::string::npos, configuration) << source;
  }
}

}  // namespace
