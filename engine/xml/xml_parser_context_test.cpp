/*
 * Checks the second pass over an XML document, in which the source text is read against a run tree
 * that already exists and fills in what the tree does not hold. The tree comes either from the
 * real XML parser or, for sources that parser would refuse or to leave gaps on purpose, from runs
 * built by hand. Most tests then write the tree back and compare it with the source, or run the
 * pass again and compare dumps, because a repeated pass must change nothing.
 */
#include "engine/readers/xml_parser_context.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/markup/writer/markup_writer.h"
#include "engine/model/documents/parser_source.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/runs/value_pool.h"
#include "engine/xml/xml_parser_manager.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/entity_encoder.h"

namespace {

class XMLParserContextTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, as these tables and services belong to the
  // process and not to one fixture.
  static void SetUpTestSuite() {
    InitCharSets();
    InitMultiLanguageService();
    GetEncodingTable().Fill();
  }
  static void TearDownTestSuite() {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }

  // The tree the XML parser builds from the text: the {ANY} run that holds
  // the document.
  ::Run* ParseXml(const std::u16string& text) {
    // The manager is gone when this function returns, while the runs it built live on in tree_ for
    // the test to use.
    XMLParserManager manager;
    EXPECT_TRUE(manager.ParseBuffer(text.data(), static_cast<int>(text.size()), tree_.Factory(), 65001, host_,
                                    CString(), u"test.xml") &&
                manager.Parse());
    ::Run* top = host_->FirstChildRaw();
    // A fatal assertion cannot be used in a function that returns a value, so a null run is
    // reported here and still goes back to the caller.
    EXPECT_NE(top, nullptr);
    return top;
  }

  int Reconcile(::Run* top, const std::u16string& text) {
    // Each call makes a new context, so a second pass knows only what the tree and the shared
    // encoder carry over from the first. A result of 0 means success.
    XMLParserContext context(nullptr, &encoder_, &tree_.Factory());
    return context.ParseSourceInto(text.data(), static_cast<int>(text.size()), top, kParseXml);
  }

  // Uses the same encoder as the reconciling pass, so a code page that the pass sets there also
  // applies to the writing.
  std::u16string Write(::Run* top) {
    MarkupWriteSettings settings;
    settings.encoder = &encoder_;
    MarkupWriter writer(settings);
    EXPECT_TRUE(writer.WriteRun(top));
    return writer.Text();
  }

  // A tree as the XML parser would hold a document, for sources the parser
  // itself refuses.
  ::Run* DocumentTop() {
    ::Run* top = tree_.Element(tree_.Top(), TAG_CONTENT_ANY);
    // The wrapper stands for the document and not for a tag in it. With both tags marked as
    // omitted it matches the wrapper that the SAX handler builds.
    top->internalAttrs.SetString(ATTR_OMIT_START_TAG, u"1");
    top->internalAttrs.SetString(ATTR_OMIT_END_TAG, u"1");
    return top;
  }

  EntityEncoder encoder_{nullptr, 65001};
  TestTree tree_;
  ::Run* host_ = tree_.Top();
};

TEST_F(XMLParserContextTest, ReconciledTreeWritesTheSourceBackAndASecondPassChangesNothing) {
  const std::u16string cases[] = {
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\" b='two'><item>x &amp; y &lt; z</item>"
      u"<![CDATA[<raw> & more]]><!-- c --><empty/></root>\n",
      u"<r>\n  <a  x = \"1\"\n   y=\"&quot;q&quot;\" >t&#160;u&#x41;</a >\n  <b/>\n</r>",
      u"<?xml version=\"1.0\"?><!DOCTYPE r><r><?pi data?>text<e/></r>",
      u"<!-- before -->\n<r xmlns:q=\"urn:q\"><q:x q:y=\"1\">&amp;&amp;&gt;</q:x></r>\n<!-- after -->\n",
      u"<r>line\r\nbreaks\r\n</r>",
  };
  for (const std::u16string& text : cases) {
    SCOPED_TRACE(pl::ToUtf8(text));
    ::Run* top = ParseXml(text);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(Reconcile(top, text), 0);
    std::u16string expected = text;
    // An XML parser turns CR LF into a single LF, so the written text cannot have the CR back:
    // "line\r\nbreaks\r\n" is expected as "line\nbreaks\n".
    for (size_t at; (at = expected.find(u"\r\n")) != std::u16string::npos;) expected.erase(at, 1);
    EXPECT_EQ(Write(top), expected);
    // Taken after the first pass, which may add to the tree; the second pass has to leave exactly
    // this dump.
    const std::string once = DumpRunTree(top);
    ASSERT_EQ(Reconcile(top, text), 0);
    EXPECT_EQ(DumpRunTree(top), once);
    // ParseXml returns the first child of the host, so this tree must go before the next case or
    // that case would get the old tree again.
    tree_.Factory().Free(top);
  }
}

// The reference splits the text of r into three runs: "a ", the entity and " b". The entity run
// keeps both the written form and the decoded character.
TEST_F(XMLParserContextTest, EntityReferencesBecomeNamedRunsOnce) {
  const std::u16string text = u"<r>a &amp; b</r>";
  ::Run* top = ParseXml(text);
  ASSERT_EQ(Reconcile(top, text), 0);
  ::Run* r = top->FirstChildRaw();
  ASSERT_NE(r, nullptr);
  ::Run* entity = r->FirstChildRaw()->NextRaw();
  ASSERT_NE(entity, nullptr);
  ASSERT_TRUE(entity->IsText());
  EXPECT_EQ(entity->tag, TEXT_ENTITY);
  EXPECT_EQ(CString(entity->internalAttrs.GetValue(ATTR_TEXT_ENTITY_NAME, u"")), u"&amp;");
  CString decoded;
  entity->GetText(decoded);
  EXPECT_EQ(decoded, u"&");
  // The second pass reads through a parser source.
  ParserSource source;
  // Goes through the overload that takes a source object, which has to treat the tree just as the
  // text overload does.
  source.SetText(text.data(), static_cast<int>(text.size()));
  XMLParserContext context(nullptr, &encoder_, &tree_.Factory());
  ASSERT_EQ(context.ParseSourceInto(&source, top, kParseXml), 0);
  int children = 0;
  for (::Run* child = r->FirstChildRaw(); child; child = child->NextRaw()) ++children;
  // Still three runs: the second pass recognised the entity run and neither split the text again
  // nor added another reference.
  EXPECT_EQ(children, 3);
  EXPECT_EQ(Write(top), text);
}

// Entities the document declares are references in the tree that the entity
// tables do not know; the tree itself tells the second pass about them.
TEST_F(XMLParserContextTest, DeclaredEntitiesAreFoundInTheTree) {
  const std::u16string text =
      u"<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY me \"Me\">\n]>\n<r>&me; and &me;&amp;</r>\n";
  ::Run* top = ParseXml(text);
  ASSERT_EQ(Reconcile(top, text), 0);
  const std::string once = DumpRunTree(top);
  // Adjacent references stay separate runs: the second &me; and the &amp; right after it each have
  // their own line in the dump.
  EXPECT_NE(once.find("<r> </r>\n    &me; -> \"Me\"\n    \" and \"\n    &me; -> \"Me\"\n    &amp; -> \"&\"\n"),
            std::string::npos)
      << once;
  ASSERT_EQ(Reconcile(top, text), 0);
  EXPECT_EQ(DumpRunTree(top), once);
}

// The second occurrence of an attribute and everything after it stay as
// written; the parser itself would refuse such a tag, so the tree is one
// that holds the element.
TEST_F(XMLParserContextTest, RepeatedAttributeGoesToTheStartTagTrailer) {
  ::Run* top = DocumentTop();
  ::Run* element = tree_.EmptyTag(top, TagNameToId(u"e", true));
  const std::u16string text = u"<e a=\"1\" b=\"2\" a=\"3\" c='4' />";
  ASSERT_EQ(Reconcile(top, text), 0);
  EXPECT_EQ(CString(AttrList::GetStringValue(&element->attrs, AttrNameToId(u"a", true, false), u"")), u"1");
  EXPECT_EQ(CString(AttrList::GetStringValue(&element->attrs, AttrNameToId(u"b", true, false), u"")), u"2");
  // Although c is not repeated itself, it comes after the repeated a and so is not stored as an
  // attribute.
  EXPECT_EQ(element->attrs.Lookup(AttrNameToId(u"c", true, true), kNoValue), kNoValue);
  // The trailer starts with the blank before the second a and runs to just before the closing
  // bracket, so it includes the slash of the empty tag.
  EXPECT_EQ(CString(element->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, u"")), u" a=\"3\" c='4' /");
  // A second pass must replace the trailer with the same text, not append to it.
  ASSERT_EQ(Reconcile(top, text), 0);
  EXPECT_EQ(CString(element->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, u"")), u" a=\"3\" c='4' /");
  EXPECT_EQ(Write(top), text);
}

TEST_F(XMLParserContextTest, WhatTheTreeLacksIsInsertedWhereTheSourceHasIt) {
  ::Run* top = DocumentTop();
  ::Run* r = tree_.Element(top, TagNameToId(u"r", true));
  // The tree gets only the elements. Both comments inside r, the leading comment and the white
  // space have to come from the source.
  tree_.EmptyTag(r, TagNameToId(u"a", true));
  tree_.EmptyTag(r, TagNameToId(u"b", true));
  const std::u16string text = u"<!--lead-->\n<r><!-- between --><a/>  <!-- between --><b/></r>\n";
  ASSERT_EQ(Reconcile(top, text), 0);
  EXPECT_EQ(Write(top), text);
  ::Run* comment = r->FirstChildRaw();
  ASSERT_EQ(comment->kind, RUN_DIRECTIVE);
  EXPECT_EQ(comment->AsDirective()->markup, u"-- between --");
  const std::string once = DumpRunTree(top);
  ASSERT_EQ(Reconcile(top, text), 0);
  EXPECT_EQ(DumpRunTree(top), once);
}

TEST_F(XMLParserContextTest, UnclosedDirectivesAreMarkedAndListed) {
  ::Run* top = DocumentTop();
  ::Run* r = tree_.EmptyTag(top, TagNameToId(u"r", true));
  const std::u16string text = u"<r/><!-- open";
  XMLParserContext context(nullptr, &encoder_, &tree_.Factory());
  ASSERT_EQ(context.ParseSourceInto(text.data(), static_cast<int>(text.size()), top, kParseXml), 0);
  ::Run* comment = r->NextRaw();
  ASSERT_NE(comment, nullptr);
  ASSERT_EQ(comment->kind, RUN_DIRECTIVE);
  // With no closing mark in the source, the directive takes everything up to the end of the text.
  EXPECT_EQ(comment->AsDirective()->markup, u"-- open");
  EXPECT_EQ(CString(comment->internalAttrs.GetValue(ATTR_UNCLOSED_DIRECTIVE, u"")), u"1");
  // The open comment is listed as an error, yet the pass itself returned 0: such a source does not
  // stop the reconciling.
  ASSERT_EQ(context.GetErrorCount(), 1);
  EXPECT_EQ(context.GetErrors().Errors().front().messageId, 9319);
  // The mark on the run keeps the writer from adding an ending that the source never had.
  EXPECT_EQ(Write(top), text);
}

// A usable root needs children to match against. A text run, an element without children and a
// null pointer are each refused with the same result code.
TEST_F(XMLParserContextTest, EmptyTextChangesNothingAndUnusableRootsAreRefused) {
  ::Run* leaf = tree_.Text(tree_.Top(), u"x");
  ::Run* emptyElement = tree_.Element(tree_.Top(), TAG_CONTENT_ANY);
  for (::Run* root : {leaf, emptyElement, static_cast<::Run*>(nullptr)}) {
    XMLParserContext context(nullptr, &encoder_, &tree_.Factory());
    EXPECT_EQ(context.ParseSourceInto(u"<r/>", 4, root, kParseXml), XMLParserContext::kNoTreeToReconcile);
  }
  ::Run* top = DocumentTop();
  tree_.EmptyTag(top, TagNameToId(u"r", true));
  const std::string before = DumpRunTree(top);
  // Empty text is no error when the root is usable: the pass returns 0 and removes nothing from
  // the tree.
  ASSERT_EQ(Reconcile(top, u""), 0);
  EXPECT_EQ(DumpRunTree(top), before);
}

TEST_F(XMLParserContextTest, DeclarationNamesTheCodePage) {
  const std::u16string text = u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r/>";
  ::Run* top = ParseXml(text);
  XMLParserContext context(nullptr, &encoder_, &tree_.Factory());
  ASSERT_EQ(context.ParseSourceInto(text.data(), static_cast<int>(text.size()), top, kParseXml), 0);
  EXPECT_EQ(context.GetXmlCodePage(), 28591);
  // The encoder started with 65001; the pass hands the declared page on to it, so later writing
  // uses that page.
  EXPECT_EQ(encoder_.GetCodePage(), 28591);
}

}  // namespace
