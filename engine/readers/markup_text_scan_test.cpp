/*
 * Tests the scans on small hand-built trees, since the answers depend on ancestors and on entity
 * names. The same text is scanned inside and outside bqoutput, and the same space is asked about
 * with different runs.
 */
#include "engine/readers/markup_text_scan.h"

#include <gtest/gtest.h>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

TEST(MarkupTextScan, HashExpressionsCountInsideServerOutputAndOnServerTags) {
  RunFactory factory(65536);
  ::Run* top = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* output = factory.CreateElement(TagNameToId(u"bqoutput", false), nullptr, nullptr);
  ::Run* paragraph = factory.CreateElement(TagNameToId(u"p", false), nullptr, nullptr);
  ::Run* text = factory.CreateText(1);
  ::Run* serverTag = factory.CreateEmptyTag(TagNameToId(u"bqset", false), nullptr, nullptr, false);
  // The text ends up under p inside bqoutput, two levels below the element that allows
  // expressions, while bqset stands beside it and passes by its own tag.
  top->AppendChild(output);
  top->AppendChild(serverTag);
  output->AppendChild(paragraph);
  paragraph->AppendChild(text);

  CString out;
  // The result is the position after the closing hash: "#Now()#" fills positions 0 to 6, so the
  // scan gives 7.
  EXPECT_EQ(ScanHashExpression(text, u"#Now()# rest", out, 0, -1), 7);
  EXPECT_EQ(out, u"#Now()#");
  EXPECT_EQ(ScanHashExpression(serverTag, u"#a#", out, 0, -1), 3);
  EXPECT_EQ(ScanHashExpression(static_cast<const ::Run*>(nullptr), u"#b#", out, 0, -1), 3);

  // Moving the paragraph takes the text out of bqoutput. The output string is emptied first, so
  // that the check below shows a failed scan adds nothing to it.
  paragraph->Unlink();
  top->AppendChild(paragraph);
  out.Empty();
  EXPECT_EQ(ScanHashExpression(text, u"#Now()#", out, 0, -1), -1) << "outside server output";
  EXPECT_EQ(out, u"");
  factory.Free(top);
}

TEST(MarkupTextScan, ContainsServerMarkupAnywhere) {
  EXPECT_TRUE(ContainsServerMarkup(nullptr, u"a.php?x=<?php echo 1 ?>"));
  EXPECT_TRUE(ContainsServerMarkup(nullptr, u"page#id#.htm"));
  // A single hash opens no expression, because "#top" has no closing one.
  EXPECT_FALSE(ContainsServerMarkup(nullptr, u"plain.htm#top"));
  EXPECT_FALSE(ContainsServerMarkup(nullptr, u""));
}

TEST(MarkupTextScan, NoBreakSpaceEntityIsNeverCollapsible) {
  RunFactory factory(65536);
  ::Run* entity = factory.CreateText(1);
  entity->tag = TEXT_ENTITY;
  entity->internalAttrs.SetString(ATTR_TEXT_ENTITY_NAME, u"&nbsp;");
  ::Run* other = factory.CreateText(1);
  other->tag = TEXT_ENTITY;
  other->internalAttrs.SetString(ATTR_TEXT_ENTITY_NAME, u"&#32;");
  EXPECT_TRUE(IsCollapsibleSpace(u' ', nullptr));
  EXPECT_TRUE(IsCollapsibleSpace(u'\v', nullptr));
  EXPECT_FALSE(IsCollapsibleSpace(u'x', nullptr));
  // This character fails the character test itself, so no run is needed to protect it.
  EXPECT_FALSE(IsCollapsibleSpace(u'\u00A0', nullptr));
  EXPECT_FALSE(IsCollapsibleSpace(u'\u2003', nullptr));
  // Both entity runs are asked about the same plain space; only the stored name makes the answers
  // differ.
  EXPECT_FALSE(IsCollapsibleSpace(u' ', entity));
  EXPECT_TRUE(IsCollapsibleSpace(u' ', other));
  factory.Free(entity);
  factory.Free(other);
}

}  // namespace
