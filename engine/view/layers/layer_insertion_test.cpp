// New layers drawn or inserted into a real view, checked in the page as
// saved: their markup from the user's defaults, names, stacking, nesting and
// place in the page, and image addresses that survive saving and reopening.
#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

// Each test sets the user's defaults, draws or inserts through the layer manager and then looks at
// the bytes of the saved page, so the checks cover the markup that reaches the file and not only
// the run tree.
class LayerInsertionTest : public LayerViewTest {
 protected:
  // The saved page.
  std::string Saved() {
    // The page is saved over layers.html in the test site, the same file a test can open again
    // afterwards.
    EXPECT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("layers.html")))));
    return pl::ReadFileBytes(SitePath("layers.html"));
  }
  // The markup from the tag of the layer with the id to the end of its
  // start tag.
  std::string StartTagOf(const std::string& page, const std::string& id) {
    const size_t at = page.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "";
    const size_t open = page.rfind('<', at);
    // The tag ends at the first ">" after the id, so an unescaped ">" inside an attribute would
    // cut the result short. The image test depends on that.
    return page.substr(open, page.find('>', at) - open + 1);
  }
  void SetDefault(const char16_t* key, const char16_t* value) { double_.SetString(u"Layers Defaults", key, value); }
};

TEST_F(LayerInsertionTest, ALayerDrawnEitherWayIsTheSameElementAndEqualPointsInsertNothing) {
  SetDefault(u"Use Netscape CSS Resize Fix", u"FALSE");
  ASSERT_NE(OpenBody("<p>Text</p>"), nullptr);
  const std::string before = Saved();
  EXPECT_EQ(Layers()->InsertDrawnLayer(POINT{40, 40}, POINT{40, 40}), S_FALSE);
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(double_.pageCommands.empty());

  // Drawn from the lower right to the upper left: the corner is the smaller of each coordinate,
  // (50,60), and the size is the absolute difference, 200 by 100.
  ASSERT_EQ(Layers()->InsertDrawnLayer(POINT{250, 160}, POINT{50, 60}), S_OK);
  const std::string backwards = StartTagOf(Saved(), "Layer1");
  EXPECT_EQ(backwards,
            "<div id=\"Layer1\" style=\"position:absolute; left:50px; top:60px; width:200px; height:100px; "
            "z-index:1\">");
  CloseAll();
  // A fresh page makes the name start at Layer1 again, so the two tags can be compared whole.
  ASSERT_NE(OpenBody("<p>Text</p>"), nullptr);
  ASSERT_EQ(Layers()->InsertDrawnLayer(POINT{50, 60}, POINT{250, 160}), S_OK);
  EXPECT_EQ(StartTagOf(Saved(), "Layer1"), backwards);
  // The layer goes before the page's first content.
  EXPECT_LT(Saved().find("Layer1"), Saved().find("<p>Text"));
  // The next one drawn at once is named and stacked after it.
  ASSERT_EQ(Layers()->InsertDrawnLayer(POINT{60, 70}, POINT{90, 90}), S_OK);
  // The second drawing has to find the first layer in the tree, or its name and z-index would
  // repeat.
  EXPECT_NE(StartTagOf(Saved(), "Layer2").find("z-index:2"), std::string::npos);
}

TEST_F(LayerInsertionTest, NamesFillTheFirstGapAndZIndexesStackAboveTheParentsChildren) {
  ASSERT_NE(OpenBody("<div id=\"Layer1\" style=\"position:absolute; left:300px; top:10px; width:300px; "
                     "height:300px; z-index:4\">"
                     "<div id=\"inner\" style=\"position:absolute; left:10px; top:10px; width:20px; height:20px; "
                     "z-index:3\"></div>"
                     "<div id=\"Layer3\" style=\"position:absolute; left:40px; top:10px; width:20px; height:20px; "
                     "z-index:5\"></div></div><p>Text</p>"),
            nullptr);
  // The names Layer1 and Layer3 are taken at different depths and "inner" uses up no number, so
  // the gap at 2 comes first.
  EXPECT_EQ(Layers()->MakeUniqueLayerName(), CString(u"Layer2"));
  SetDefault(u"Always Nest", u"TRUE");
  ASSERT_EQ(Layers()->InsertDrawnLayer(POINT{400, 200}, POINT{450, 250}), S_OK);
  const std::string page = Saved();
  // The start point lies inside the outer layer but outside both children. The offsets are 400-300
  // and 200-10, and the z-index is one above the highest child, 5, whereas counting from the
  // parent's own 4 would give 5.
  EXPECT_EQ(StartTagOf(page, "Layer2"),
            "<div id=\"Layer2\" style=\"position:absolute; left:100px; top:190px; width:50px; height:50px; "
            "z-index:6\">");
  EXPECT_GT(page.find("id=\"Layer2\""), page.find("id=\"Layer1\"")) << "inside its parent";
  EXPECT_LT(page.find("id=\"Layer2\""), page.find("<p>Text"));
  // This test leaves the resize fix at its default, and one insertion asks for it exactly once.
  EXPECT_EQ(double_.pageCommands, (std::vector<std::u16string>{u"addNSResizeFix"}));
}

TEST_F(LayerInsertionTest, AltInvertsNestingFromTheDefault) {
  ASSERT_NE(OpenBody("<div id=\"outer\" style=\"position:absolute; left:100px; top:100px; width:300px; "
                     "height:300px; z-index:2\"></div>"),
            nullptr);
  SetDefault(u"Always Nest", u"FALSE");
  ASSERT_EQ(Layers()->InsertDrawnLayer(POINT{150, 150}, POINT{200, 220}), S_OK);
  std::string page = Saved();
  // Without nesting the offsets stay page coordinates and the layer stacks above the outer one,
  // 2+1, although it was drawn over it.
  EXPECT_NE(StartTagOf(page, "Layer1").find("left:150px; top:150px"), std::string::npos);
  EXPECT_NE(StartTagOf(page, "Layer1").find("z-index:3"), std::string::npos);
  CloseAll();
  ASSERT_NE(OpenBody("<div id=\"outer\" style=\"position:absolute; left:100px; top:100px; width:300px; "
                     "height:300px; z-index:2\"></div>"),
            nullptr);
  HRESULT nested = E_FAIL;
  // Alt is held only around the call, because the key state is read while the layer is being
  // drawn. The result starts as a failure, so a callback that never ran would not pass.
  WithModifier(view_, Qt::Key_Alt, Qt::AltModifier, [&] {
    nested = Layers()->InsertDrawnLayer(POINT{150, 150}, POINT{200, 220});
  });
  ASSERT_EQ(nested, S_OK);
  page = Saved();
  // Now the offsets are 150-100 each way, and the z-index starts at 1 because the parent has no
  // child layers yet.
  EXPECT_NE(StartTagOf(page, "Layer1").find("left:50px; top:50px; width:50px; height:70px; z-index:1"),
            std::string::npos)
      << StartTagOf(page, "Layer1");
  EXPECT_GT(page.find("id=\"Layer1\""), page.find("id=\"outer\""));
  // The first closing tag comes after the new layer only if the outer element is still open there,
  // which proves the nesting.
  EXPECT_LT(page.find("id=\"Layer1\""), page.find("</div>"));
}

TEST_F(LayerInsertionTest, TheDefaultsDecideTagVisibilityAndBackground) {
  // The cases cover both ways of writing a layer: bare numbers in attributes for the markup tags,
  // one style text with px for the span. The first also shows that a "default" visibility and an
  // empty colour leave no trace.
  struct Case {
    const char16_t* tag;
    const char16_t* visibility;
    const char16_t* colour;
    std::string expected;
  } cases[] = {
      {u"LAYER", u"default", u"",
       "<layer id=\"Layer1\" left=\"10\" top=\"20\" z-index=\"1\" width=\"30\" height=\"40\">"},
      {u"ILAYER", u"hidden", u"#FF0000",
       "<ilayer id=\"Layer1\" left=\"10\" top=\"20\" z-index=\"1\" width=\"30\" height=\"40\" "
       "visibility=\"hidden\" bgcolor=\"#FF0000\">"},
      {u"SPAN", u"visible", u"#00FF00",
       "<span id=\"Layer1\" style=\"position:absolute; visibility:visible; left:10px; top:20px; width:30px; "
       "height:40px; background-color:#00FF00; layer-background-color:#00FF00; border:1px none #000000; "
       "z-index:1\">"},
  };
  SetDefault(u"Use Netscape CSS Resize Fix", u"FALSE");
  // The attributes come out in the order the tag declares them.
  for (const Case& c : cases) {
    // The first twelve characters of the expected markup show the tag, enough to tell which case
    // failed.
    SCOPED_TRACE(std::string(c.expected, 0, 12));
    SetDefault(u"Tag", c.tag);
    SetDefault(u"Visibility", c.visibility);
    SetDefault(u"Background Color", c.colour);
    ASSERT_NE(OpenBody("<p>Text</p>"), nullptr);
    ASSERT_EQ(Layers()->InsertDrawnLayer(POINT{10, 20}, POINT{40, 60}), S_OK);
    std::string tag = StartTagOf(Saved(), "Layer1");
    // Both sides are lowered, so the letter case in which tags, attributes and colours are saved
    // does not matter.
    for (char& ch : tag) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string expected = c.expected;
    for (char& ch : expected) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(tag, expected);
    // Closing the page lets the next case start from an empty one, where the name is Layer1 and
    // the z-index 1 again.
    CloseAll();
  }
}

TEST_F(LayerInsertionTest, AnImagePathThatWouldEndItsValueIsSavedEscapedAndReopensTheSame) {
  // An ordinary path must come through unchanged, its slash and dot included.
  EXPECT_EQ(CorvelViewLayerManager::LayerImageAddress(u"images/back.gif"), CString(u"images/back.gif"));
  SetDefault(u"Background Image", u"images/a\"b)c'<d>&e.gif");
  SetDefault(u"Use Netscape CSS Resize Fix", u"FALSE");
  ASSERT_NE(OpenBody("<p>Text</p>"), nullptr);
  ASSERT_EQ(Layers()->InsertDrawnLayer(POINT{10, 20}, POINT{40, 60}), S_OK);
  // The path holds all six characters that LayerImageAddress replaces itself, each between plain
  // letters so that a lost or doubled one would show.
  const std::string address = "images/a%22b%29c%27%3Cd%3E%26e.gif";
  const std::string tag = StartTagOf(Saved(), "Layer1");
  EXPECT_NE(tag.find("background-image:url(" + address + "); layer-background-image:url(" + address + ")"),
            std::string::npos)
      << tag;
  EXPECT_NE(tag.find("z-index:1\">"), std::string::npos) << "the value was not cut short";
  CloseAll();
  ASSERT_NE(Open("layers.html"), nullptr);
  // Saving the reopened page must give the same tag, so the escapes are neither decoded nor
  // escaped a second time.
  EXPECT_EQ(StartTagOf(Saved(), "Layer1"), tag);
}

TEST_F(LayerInsertionTest, ALayerInsertedAtTheCaretTakesTheDefaultSizeAndKeepsTheSelection) {
  ASSERT_NE(OpenBody("<p>Before</p><p>After</p>"), nullptr);
  ::Run* after = FindText(doc_->GetBodyRun(), u"After");
  // The caret is put in the text of the second paragraph, while the layer goes in before that
  // paragraph, so the selection lies outside the inserted content.
  ASSERT_TRUE(view_->PlaceCaret(RunPos{after, 0}));
  ASSERT_EQ(Layers()->InsertLayerAt(RunPos{after->GetParent(), kOffsetBefore}, CString(u"Inside")), S_OK);
  const std::string page = Saved();
  // There is no left or top, since an inserted layer flows at its position; the size comes from
  // the defaults with px added.
  EXPECT_NE(page.find("<div id=\"Layer1\" style=\"position:absolute; width:200px; height:115px; z-index:1\">"
                      "Inside</div>"),
            std::string::npos)
      << page;
  EXPECT_LT(page.find("Before"), page.find("Layer1"));
  EXPECT_LT(page.find("Layer1"), page.find("After"));
  EXPECT_EQ(double_.pageCommands, (std::vector<std::u16string>{u"addNSResizeFix"}));
  EXPECT_EQ(view_->GetSelectionRange()->start.run, after) << "selected again after the resize fix";
}

}  // namespace
