/*
 * Feeds document events to the handler by hand, with no Xerces parser behind it, and checks the
 * run tree that results under a host run. The fixture supplies the tree, the host and one handler;
 * two tests add a second handler that builds under the same host. Events must come in document
 * order, starting with StartDocument, and EndDocument decides whether the finished tree stays
 * under the host. Results are read back through the child lists and the internal attributes of the
 * runs.
 */
#include "engine/xml/sax_to_run_handler.h"

#include <gtest/gtest.h>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

using Attrs = std::vector<SAXToRunHandler::Attribute>;

// A missing attribute reads as an empty string, so a comparison with u"" checks that the mark was
// not set.
CString InternalAttr(const ::Run* run, int attrId) { return CString(run->internalAttrs.GetValue(attrId, u"")); }

CString RunText(const ::Run* run) {
  CString out;
  run->GetText(out);
  return out;
}

class SAXToRunHandlerTest : public ::testing::Test {
 protected:
  SAXToRunHandlerTest() : host_(tree_.Top()), handler_(tree_.Factory(), host_, 65001, true, nullptr) {}

  // Must stay the first member: the host and the handler are both initialised from it, in
  // declaration order, and are destroyed before it.
  TestTree tree_;
  ::Run* host_;
  SAXToRunHandler handler_;
};

TEST_F(SAXToRunHandlerTest, BalancedDocumentBecomesOneWrapperUnderTheHost) {
  handler_.StartDocument();
  // The null standalone value leaves no trace in the declaration's markup expected below.
  handler_.XmlDeclaration(u"1.0", u"UTF-8", nullptr, u"UTF-8");
  handler_.StartElement(u"doc", {}, false);
  handler_.Characters(u"one ", 4, false);
  handler_.Characters(u"two", 3, false);
  // An element reported as empty gets no end event; the runs that follow become its siblings
  // inside doc.
  handler_.StartElement(u"br", {}, true);
  handler_.Characters(u"x<y", 3, true);
  handler_.Comment(u" note ");
  handler_.EndElement(u"doc");
  handler_.EndDocument();

  const std::vector<::Run*> top = ChildrenOf(host_);
  ASSERT_EQ(top.size(), 1u);
  ::Run* wrapper = top[0];
  EXPECT_EQ(wrapper->tag, TAG_CONTENT_ANY);
  EXPECT_EQ(InternalAttr(wrapper, ATTR_OMIT_START_TAG), u"1");
  EXPECT_EQ(InternalAttr(wrapper, ATTR_OMIT_END_TAG), u"1");
  const std::vector<::Run*> body = ChildrenOf(wrapper);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0]->AsDirective()->markup, u"xml version=\"1.0\" encoding=\"UTF-8\"");
  EXPECT_EQ(body[0]->tag, 2);
  ::Run* doc = body[1];
  EXPECT_EQ(InternalAttr(doc, ATTR_ORIG_START_TAG_NAME), u"doc");
  EXPECT_EQ(InternalAttr(doc, ATTR_ORIG_END_TAG_NAME), u"doc");
  const std::vector<::Run*> inner = ChildrenOf(doc);
  ASSERT_EQ(inner.size(), 4u);
  EXPECT_EQ(RunText(inner[0]), u"one two");  // chunks join into one run
  EXPECT_EQ(inner[1]->kind, RUN_EMPTY_TAG);
  // A CDATA section takes two runs: an outer one that carries the mark and a text child that holds
  // the characters.
  EXPECT_EQ(InternalAttr(inner[2], ATTR_XML_CDATA_TAG), u"1");
  ::Run* cdataText = inner[2]->Children()->First();
  EXPECT_EQ(RunText(cdataText), u"x<y");
  EXPECT_EQ(InternalAttr(cdataText, ATTR_EMIT_WITHOUT_ENTITY_ENCODING), u"1");
  EXPECT_EQ(inner[3]->AsDirective()->markup, u"-- note --");
  EXPECT_EQ(handler_.GetEncoding(), u"UTF-8");
}

// The end of p does not close doc, so doc is still open at EndDocument and the whole tree is
// dropped, not just the open element.
TEST_F(SAXToRunHandlerTest, MissingEndTagLeavesNothingUnderTheHost) {
  handler_.StartDocument();
  handler_.StartElement(u"doc", {}, false);
  handler_.StartElement(u"p", {}, false);
  handler_.EndElement(u"p");
  handler_.EndDocument();
  EXPECT_TRUE(ChildrenOf(host_).empty());
}

TEST_F(SAXToRunHandlerTest, MismatchedEndTagMarksTheRunsInBetweenInvalid) {
  handler_.StartDocument();
  handler_.StartElement(u"doc", {}, false);
  handler_.StartElement(u"a", {}, false);
  handler_.StartElement(u"b", {}, false);
  handler_.EndElement(u"a");  // closes b and a
  handler_.EndElement(u"doc");
  handler_.EndDocument();
  ASSERT_EQ(ChildrenOf(host_).size(), 1u);
  ::Run* doc = ChildrenOf(ChildrenOf(host_)[0])[0];
  ::Run* a = ChildrenOf(doc)[0];
  ::Run* b = ChildrenOf(a)[0];
  // The mark covers a as well as b, although the end tag did match a; doc, outside the mismatch,
  // stays unmarked.
  EXPECT_EQ(InternalAttr(a, ATTR_XML_INVALID), u"1");
  EXPECT_EQ(InternalAttr(b, ATTR_XML_INVALID), u"1");
  EXPECT_EQ(InternalAttr(a, ATTR_ORIG_END_TAG_NAME), u"a");
  EXPECT_EQ(InternalAttr(doc, ATTR_XML_INVALID), u"");

  // An end tag no open element has: everything up to the wrapper is invalid.
  SAXToRunHandler other(tree_.Factory(), host_, 65001, true, nullptr);
  other.StartDocument();
  other.StartElement(u"doc", {}, false);
  other.StartElement(u"c", {}, false);
  other.EndElement(u"zzz");
  other.EndDocument();
  // The first handler's wrapper is still under the host, so the second one is at index 1.
  ASSERT_EQ(ChildrenOf(host_).size(), 2u);
  ::Run* doc2 = ChildrenOf(ChildrenOf(host_)[1])[0];
  EXPECT_EQ(InternalAttr(doc2, ATTR_XML_INVALID), u"1");
  // The stray name is recorded on c, the innermost open element. Although doc never gets an end
  // tag of its own, the tree stays under the host.
  EXPECT_EQ(InternalAttr(ChildrenOf(doc2)[0], ATTR_ORIG_END_TAG_NAME), u"zzz");
}

TEST_F(SAXToRunHandlerTest, EntityReferenceTextAppearsOnce) {
  handler_.StartDocument();
  handler_.StartElement(u"doc", {}, false);
  handler_.Characters(u"a", 1, false);
  handler_.StartEntityReference(u"name", u"Value");
  // The replacement text arrives twice, once with the reference and once as characters. The second
  // copy must be dropped, or doc would have more than the three runs "a", the entity and "b".
  handler_.Characters(u"Value", 5, false);
  handler_.EndEntityReference();
  handler_.Characters(u"b", 1, false);
  handler_.EndElement(u"doc");
  handler_.EndDocument();
  ::Run* doc = ChildrenOf(ChildrenOf(host_)[0])[0];
  const std::vector<::Run*> inner = ChildrenOf(doc);
  ASSERT_EQ(inner.size(), 3u);
  EXPECT_EQ(inner[1]->tag, TEXT_ENTITY);
  EXPECT_EQ(InternalAttr(inner[1], ATTR_TEXT_ENTITY_NAME), u"&name;");
  EXPECT_EQ(RunText(inner[1]), u"Value");
  EXPECT_EQ(RunText(inner[2]), u"b");
}

TEST_F(SAXToRunHandlerTest, SchemaLocationOnlyFromTheRootAndNotAfterADoctype) {
  handler_.StartDocument();
  handler_.StartElement(u"doc", Attrs{{u"xmlns", u"urn:a"}, {u"xsi:schemaLocation", u"urn:a a.xsd"}}, false);
  // This element is nested in doc, so its schema location is passed over while its namespace is
  // still collected.
  handler_.StartElement(u"in", Attrs{{u"xsi:noNamespaceSchemaLocation", u"b.xsd"}, {u"xmlns:q", u"urn:q"}}, true);
  CString reference;
  EXPECT_TRUE(handler_.GetGrammarReference(reference));
  EXPECT_EQ(reference, u"urn:a a.xsd");
  EXPECT_EQ(handler_.GetNamespaceURIs(),
            (std::vector<CString>{u"urn:a", u"urn:q"}));  // the nested location is not taken

  SAXToRunHandler withDoctype(tree_.Factory(), host_, 65001, true, nullptr);
  withDoctype.StartDocument();
  // The DOCTYPE comes before the root element, so its reference is already held when the root's
  // schema location arrives, and it wins.
  withDoctype.DoctypeDeclaration(u"", u"doc.dtd");
  withDoctype.StartElement(u"doc", Attrs{{u"xsi:schemaLocation", u"urn:a a.xsd"}}, false);
  EXPECT_TRUE(withDoctype.GetGrammarReference(reference));
  EXPECT_EQ(reference, u"doc.dtd");

  // Neither document was ended, so both parses have to be given up explicitly; the host must then
  // have no children.
  handler_.AbandonParse();
  withDoctype.AbandonParse();
  EXPECT_TRUE(ChildrenOf(host_).empty());
}

}  // namespace
