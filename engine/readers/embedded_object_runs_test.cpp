/*
 * Checks the lookups on small run trees built under one container, which the fixture makes with
 * its own factory and frees through it.
 */
#include "engine/readers/embedded_object_runs.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

class EmbeddedObjectRunsTest : public ::testing::Test {
 protected:
  // factory_ is declared before top_ because top_'s initializer already calls it, and both are
  // still alive while this body runs.
  ~EmbeddedObjectRunsTest() override { factory_.Free(top_); }

  ::Run* Add(::Run* parent, int kind, int tag) {
    ::Run* run = kind == RUN_TEXT        ? factory_.CreateText(1)
                 : kind == RUN_EMPTY_TAG ? factory_.CreateEmptyTag(tag, nullptr, nullptr, false)
                                         : factory_.CreateElement(tag, nullptr, nullptr);
    parent->AppendChild(run);
    return run;
  }

  RunFactory factory_{4096};
  ::Run* top_ = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
};

TEST_F(EmbeddedObjectRunsTest, NoscriptNeighbours) {
  ::Run* script = Add(top_, RUN_ELEMENT, TAG_SCRIPT);
  Add(top_, RUN_TEXT, 0);
  ::Run* noscript = Add(top_, RUN_ELEMENT, TAG_NOSCRIPT);
  ::Run* inside = Add(noscript, RUN_TEXT, 0);
  EXPECT_EQ(NextNoscriptSibling(script), noscript);  // text runs between are passed over
  EXPECT_EQ(ParentNoscriptElement(inside), noscript);
  EXPECT_EQ(ParentNoscriptElement(script), nullptr);
  // At this point noscript is the last child, so no sibling follows it.
  EXPECT_EQ(NextNoscriptSibling(noscript), nullptr);

  ::Run* div = Add(top_, RUN_ELEMENT, TAG_DIV);
  // The children are now script, text, noscript, div, noscript, p. One NOSCRIPT follows div;
  // nothing follows p, and earlier siblings do not count.
  Add(top_, RUN_ELEMENT, TAG_NOSCRIPT);
  ::Run* p = Add(top_, RUN_ELEMENT, TAG_P);
  EXPECT_EQ(NextNoscriptSibling(p), nullptr);
  EXPECT_NE(NextNoscriptSibling(div), nullptr);
}

TEST_F(EmbeddedObjectRunsTest, FirstEmbeddedObjectChild) {
  for (int tag : {TAG_APPLET, TAG_OBJECT}) {
    ::Run* holder = Add(top_, RUN_ELEMENT, TAG_DIV);
    // Leading text must be passed over on the way to the first child.
    Add(holder, RUN_TEXT, 0);
    ::Run* object = Add(holder, RUN_ELEMENT, tag);
    EXPECT_EQ(FirstEmbeddedObjectChild(holder), object);
  }
  ::Run* withEmbed = Add(top_, RUN_ELEMENT, TAG_DIV);
  ::Run* embed = Add(withEmbed, RUN_EMPTY_TAG, TAG_EMBED);
  EXPECT_EQ(FirstEmbeddedObjectChild(withEmbed), embed);

  ::Run* imageFirst = Add(top_, RUN_ELEMENT, TAG_DIV);
  // IMG is the first child that is not text, so the lookup stops there and never reaches the
  // OBJECT behind it.
  Add(imageFirst, RUN_EMPTY_TAG, TAG_IMG);
  Add(imageFirst, RUN_ELEMENT, TAG_OBJECT);
  EXPECT_EQ(FirstEmbeddedObjectChild(imageFirst), nullptr);
  EXPECT_EQ(FirstEmbeddedObjectChild(Add(top_, RUN_ELEMENT, TAG_DIV)), nullptr);
}

}  // namespace
