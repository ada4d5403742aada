/*
 * Checks parameter strings and the search for media runs. The first test applies strings to one
 * attribute list in succession, so that the second call meets the sizes left by the first. The
 * other builds an OBJECT with PARAM, EMBED and IMG children, reads it through the collecting and
 * source functions, and then adds a separate tree to test the order of IMG and NOEMBED.
 */
#include "engine/layout/objects/media_markup.h"

#include <gtest/gtest.h>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

CString Value(const AttrList& attrs, const char16_t* name) {
  CString out;
  attrs.GetValueString(AttrNameToIdIgnoringCase(name, true), u"<none>", out);
  return out;
}

TEST(MediaMarkup, ParameterStringSetsSizesQualityAndPlay) {
  AttrList attrs;
  attrs.Init();
  CString first;
  // The leading blanks must be skipped, 9 is a key without effect, and the bare 3 at the end must
  // not disturb the width of 200.
  ApplyParameterString(u"  intro.dat 3=200 4=100 24=3 17 9=5 3", &first, &attrs);
  EXPECT_EQ(first, CString(u"intro.dat"));
  EXPECT_EQ(Value(attrs, u"WIDTH"), CString(u"200"));
  EXPECT_EQ(Value(attrs, u"HEIGHT"), CString(u"100"));
  EXPECT_EQ(Value(attrs, u"QUALITY"), CString(u"HIGH"));
  EXPECT_EQ(Value(attrs, u"PLAY"), CString(u"false"));
  EXPECT_EQ(Value(attrs, u"LOOP"), CString(u"<none>"));
  // 2=1 has no sizes in its own string; it adds the percent sign to the 200 and 100 set by the
  // call above.
  ApplyParameterString(u"intro.dat 2=1 0=2 37=255", &first, &attrs);
  EXPECT_EQ(Value(attrs, u"WIDTH"), CString(u"200%"));
  EXPECT_EQ(Value(attrs, u"HEIGHT"), CString(u"100%"));
  EXPECT_EQ(Value(attrs, u"ALIGN"), CString(u"RIGHT"));
  EXPECT_EQ(Value(attrs, u"BGCOLOR"), CString(u"#ff"));
  CString none;
  ApplyParameterString(nullptr, &none, &attrs);
  EXPECT_TRUE(none.IsEmpty());
  attrs.Free();
}

TEST(MediaMarkup, ParamsAndMovieSources) {
  TestTree tree;
  ::Run* wrapper = tree.Element(tree.Top(), TAG_DIV);
  ::Run* object = tree.Element(wrapper, TAG_OBJECT);
  auto param = [&](const char16_t* name, const char16_t* value) {
    ::Run* p = tree.EmptyTag(object, TAG_PARAM);
    p->SetAttribute(ATTR_NAME, name, nullptr);
    p->SetAttribute(ATTR_VALUE, value, nullptr);
    return p;
  };
  ::Run* firstSrc = param(u"src", u"first.swf");
  param(u"SRC", u"second.swf");
  param(u"with space", u"x");
  ::Run* embed = tree.EmptyTag(object, TAG_EMBED);
  embed->SetAttribute(ATTR_SRC, u"embedded.swf", nullptr);
  embed->SetAttribute(ATTR_WIDTH, u"320", nullptr);
  ::Run* img = tree.EmptyTag(object, TAG_IMG);

  RunStack params;
  params.Init();
  CollectParams(object, &params);
  // The PARAM with a blank in its name is collected too; only ParamsToAttributes skips it.
  EXPECT_EQ(params.Count(), 3);
  AttrList attrs;
  attrs.Init();
  EXPECT_EQ(ParamsToAttributes(&params, &attrs), firstSrc);
  EXPECT_EQ(Value(attrs, u"src"), CString(u"first.swf")) << "the first PARAM of a name wins";
  // src and SRC lead to the same attribute, so three PARAMs leave a single entry.
  EXPECT_EQ(attrs.Count(), 1) << "names with white space are skipped";
  attrs.Free();
  params.Free();

  CString out;
  GetMovieSource(object, &out);
  EXPECT_EQ(out, CString(u"first.swf"));
  GetMovieSource(embed, &out);
  EXPECT_EQ(out, CString(u"embedded.swf"));
  // No PARAM is called WIDTH, so the value has to come from the EMBED.
  GetObjectParam(object, ATTR_WIDTH, &out);
  EXPECT_EQ(out, CString(u"320")) << "no PARAM: the inner EMBED's attribute";

  ::Run* foundImg = nullptr;
  ::Run* foundEmbed = nullptr;
  ::Run* foundNoEmbed = nullptr;
  FindImgEmbedNoEmbed(object, &foundImg, &foundEmbed, &foundNoEmbed);
  EXPECT_EQ(foundImg, img);
  EXPECT_EQ(foundEmbed, embed);
  // Without a NOEMBED in the tree the walk never settles all slots, and this one stays null.
  EXPECT_EQ(foundNoEmbed, nullptr);
  ::Run* foundObject = nullptr;
  FindImgAndObject(wrapper, &foundImg, &foundObject);
  EXPECT_EQ(foundObject, object);

  ::Run* outer = tree.Element(tree.Top(), TAG_DIV);
  // This IMG stands before the NOEMBED and must be passed over, although it is the first one in
  // the tree.
  tree.EmptyTag(outer, TAG_IMG);
  ::Run* noembed = tree.Element(outer, TAG_NOEMBED);
  ::Run* inner = tree.EmptyTag(noembed, TAG_IMG);
  FindNoEmbedImg(outer, &foundImg, &foundNoEmbed);
  EXPECT_EQ(foundNoEmbed, noembed);
  EXPECT_EQ(foundImg, inner) << "the IMG after the NOEMBED";
}

}  // namespace
