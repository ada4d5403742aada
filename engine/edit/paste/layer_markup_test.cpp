/*
 * Compares the layer markup functions with exact expected strings, using descriptions built by
 * hand, so no page or layout is needed. RewriteScriptNames is checked here as well, because it
 * takes a map of the same shape as the one BuildLayersMarkup fills: old script path to path
 * through the layer.
 */
#include "engine/edit/paste/layer_markup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/edit/paste/script_name_rewrite.h"
#include "platform/base/strings/utf.h"

namespace {

std::string Utf8Text(const CString& text) { return pl::ToUtf8(text.View()); }

TEST(LayerMarkup, BehaviorBlocksAreStripped) {
  struct Case {
    const char16_t* text;
    const char* expected;
  };
  // The rows cover text without a block, white space after a block, two blocks in one text, a
  // block with no end marker, and an end marker that lacks its ">". The last two keep only what
  // stood before the block.
  for (const Case& c : {
           Case{u"<p>a</p>", "<p>a</p>"},
           Case{u"<p>a</p><!-- #BeginBehavior x --><script>s</script><!-- #EndBehavior -->  <p>b</p>",
                "<p>a</p><p>b</p>"},
           Case{u"x<!-- #BeginBehavior -->1<!-- #EndBehavior -->y<!-- #BeginBehavior -->2<!-- #EndBehavior -->z",
                "xyz"},
           Case{u"keep<!-- #BeginBehavior --> never ended", "keep"},
           Case{u"keep<!-- #BeginBehavior --><!-- #EndBehavior", "keep"},
       }) {
    EXPECT_EQ(Utf8Text(StripBehaviors(c.text)), c.expected) << Utf8Text(c.text);
  }
}

TEST(LayerMarkup, StyleCarriesGeometryThenCellStyles) {
  LayerDescription plain;
  // The width is 110 - 10 = 100 and the height 60 - 20 = 40; 40 is not below the threshold of 15,
  // so no line height appears.
  plain.rect = {10, 20, 110, 60};
  EXPECT_EQ(Utf8Text(FormatLayerStyle(plain, 1, 15)),
            "position: absolute; left: 10px; top: 20px; width: 100px; height: 40px; z-index: 1");

  // A layer lower than the threshold gets its line height.
  LayerDescription low;
  low.rect = {0, 0, 50, 5};
  EXPECT_EQ(Utf8Text(FormatLayerStyle(low, 2, 15)),
            "position: absolute; left: 0px; top: 0px; width: 50px; height: 5px; z-index: 2; line-height: 5px");

  // No height: written one pixel high, one pixel higher up.
  LayerDescription flat;
  flat.rect = {3, 30, 13, 30};
  EXPECT_EQ(Utf8Text(FormatLayerStyle(flat, 3, 0)),
            "position: absolute; left: 3px; top: 29px; width: 10px; height: 1px; z-index: 3");

  LayerDescription cell;
  cell.rect = {0, 0, 10, 20};
  cell.hasBackground = true;
  cell.backgroundColor.red = 0xAB;
  // A component below 0x10 checks that the color keeps its leading zero: #AB0CFF.
  cell.backgroundColor.green = 0x0C;
  cell.backgroundColor.blue = 0xFF;
  cell.backgroundColor.unset = 0;
  cell.textAlign = 3;
  cell.verticalAlign = 2;
  cell.bold = true;
  EXPECT_EQ(Utf8Text(FormatLayerStyle(cell, 4, 0)),
            "position: absolute; left: 0px; top: 0px; width: 10px; height: 20px; z-index: 4; background: #AB0CFF; "
            "text-align: center; vertical-align: bottom; font-weight: bold");
}

TEST(LayerMarkup, LayersAreNumberedAndTheirNamesMapped) {
  std::vector<LayerDescription> layers(2);
  layers[0].rect = {0, 0, 10, 20};
  // The spaces in front and the CR LF behind must not show up inside the DIV, since content is
  // trimmed before it is written.
  layers[0].content = u"  <p>one</p>\r\n";
  layers[0].names = {u"pic"};
  layers[1].rect = {0, 30, 10, 50};
  layers[1].content = u"<p>two</p>";
  std::map<CString, CString> names;
  const CString markup = BuildLayersMarkup(u"<!-- kept -->\r\n", layers, 3, 0, names);
  EXPECT_EQ(Utf8Text(markup),
            "\r\n<!-- kept -->\r\n"
            "<div id=\"Layer3\" style=\"position: absolute; left: 0px; top: 0px; width: 10px; height: 20px; "
            "z-index: 1\"><p>one</p></div>\r\n"
            "<div id=\"Layer4\" style=\"position: absolute; left: 0px; top: 30px; width: 10px; height: 20px; "
            "z-index: 2\"><p>two</p></div>\r\n");
  // Only the first layer lists a name, so the map has a single entry.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(Utf8Text(names.begin()->first), "document.pic");
  EXPECT_EQ(Utf8Text(names.begin()->second), "document.layers['Layer3'].document.pic");
}

TEST(LayerMarkup, ScriptNamesAreRewrittenOnlyAsWholeReferences) {
  // "document.pic" is also the beginning of "document.pic2", so matching by prefix alone would
  // send the second name to the wrong layer.
  const std::map<CString, CString> names{{u"document.pic", u"document.layers['Layer1'].document.pic"},
                                         {u"document.pic2", u"document.layers['Layer2'].document.pic2"}};
  struct Case {
    const char16_t* text;
    const char* expected;
  };
  // The replacement contains "document.pic" itself and must not be rewritten again. A longer name,
  // a longer word in front and a "document" reached through another object all stay unchanged.
  for (const Case& c : {
           Case{u"document.pic.src='a'", "document.layers['Layer1'].document.pic.src='a'"},
           Case{u"x=document.pic2;", "x=document.layers['Layer2'].document.pic2;"},
           Case{u"document.picture; mydocument.pic; a.document.pic",
                "document.picture; mydocument.pic; a.document.pic"},
           Case{u"", ""},
       }) {
    EXPECT_EQ(Utf8Text(RewriteScriptNames(c.text, names)), c.expected) << Utf8Text(c.text);
  }
}

}  // namespace
