#include "engine/layout/styles/layout_role.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "script/menus/insert_bar/inserted_content.h"
#include "script/menus/insert_bar/object_test_fixture.h"

namespace {

using object_test::ObjectInsertionTest;
using object_test::Seen;

::Run* FirstOfTag(::Run* root, int tag) {
  // Walks the tree in document order: down to a first child, else on to the next run, else up
  // until an ancestor has a next one. The walk stops on reaching the root again. The root's own
  // tag is not tested, so searching from a table finds what is inside it.
  for (::Run* run = root ? root->GetFirstChild() : nullptr; run;) {
    if (run->IsTagged() && run->tag == tag) return run;
    if (run->IsContainer() && run->GetFirstChild()) {
      run = run->GetFirstChild();
      continue;
    }
    while (run && run != root && !run->NextRaw()) run = run->GetParent();
    run = run && run != root ? run->NextRaw() : nullptr;
  }
  return nullptr;
}

// A one-pixel GIF picture.
const std::string kOnePixelGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00"
    "\x00\x00\x01\x00\x01\x00\x00\x02\x02"
    "D\x01\x00;",
    43);

class ObjectPlacementTest : public ObjectInsertionTest {
 protected:
  CPod* TagButton(const std::string& name, const std::string& markup) {
    // The markup becomes a single-quoted script literal, so a single quote in it ends that
    // literal. Use double quotes for attributes.
    return ObjectButton(name, "function objectTag() { return '" + markup + "'; }");
  }
  RunRange Selection() {
    RunRange range;
    page_->GetSelection(&range);
    return range;
  }
  // The range runs from before the run to after it, so the element itself is selected and not just
  // its content.
  void SelectWhole(::Run* run) {
    RunPos from;
    from.Set(run, kOffsetBefore);
    RunPos to;
    to.Set(run, kOffsetAfter);
    page_->CommitSelection(RunRange(from, to, 2));
  }
};

TEST_F(ObjectPlacementTest, TheSelectionAfterAnInsertionFollowsWhatWentIn) {
  struct Case {
    const char* markup;
    int viewFlags;
    const char* selection;  // "form", "br", "collapsed" or "selected"
  };
  // The script case closes and reopens the literal within its end tag. Written in one piece,
  // "</script>" would end the object file's own script element early. The two cases with a single
  // named anchor differ only in the view flag: an anchor that is not displayed leaves a caret, a
  // displayed one is selected.
  const Case cases[] = {
      {"<form action=\"a\"><input></form>", 0, "form"},
      {"<p>one<br>two<br>three</p>", 0, "br"},
      {"<img src=\"pic.png\">", 0, "selected"},
      {"<a name=\"hidden\"></a>", 0, "collapsed"},
      {"<a name=\"shown\"></a>", kShowNamedAnchors, "selected"},
      {"<a name=\"one\"></a><a name=\"two\"></a>", 0, "selected"},
      {"<script>var a;<' + '/script>", 0, "collapsed"},
      {"<!-- note -->", kShowComments, "selected"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    Seen().viewFlags = c.viewFlags;
    // The counter gives each case its own object file, Object0, Object1 and so on. The page is not
    // reopened in between, so the insertions pile up in one document.
    ActivateButton(TagButton("Object" + std::to_string(n++), c.markup), nullptr);
    const RunRange range = Selection();
    const std::string expected = c.selection;
    if (expected == "form" || expected == "br") {
      ASSERT_TRUE(range.IsCollapsed());
      ASSERT_TRUE(range.start.run && range.start.run->IsTagged());
      EXPECT_EQ(range.start.run->tag, expected == "form" ? TAG_FORM : TAG_BR);
      // After a form the caret sits inside it, at its start; after text with line breaks it sits
      // just before a BR.
      EXPECT_EQ(range.start.offset, expected == "form" ? kOffsetInsideStart : kOffsetBefore);
      if (expected == "br") {
        EXPECT_FALSE(range.start.run->GetNextSibling() && range.start.run->GetNextSibling()->IsTagged() &&
                     range.start.run->GetNextSibling()->tag == TAG_BR)
            << "the last BR";
      }
    } else {
      EXPECT_EQ(range.IsNonEmpty(), expected == "selected");
    }
  }
}

TEST_F(ObjectPlacementTest, AWholeLayoutTableTakesTheObjectInItsLastLayoutCell) {
  page_ = OpenPage("table.htm",
                   "<html><head><title>t</title></head><body><table><tr><td>a</td><td>b</td></tr>"
                   "<tr><td>c</td><td>d</td></tr></table></body></html>");
  // OpenPage gives a new document, and the insertion asks the services for its target, so the
  // target has to follow page_.
  Seen().target = page_;
  ::Run* table = FirstOfTag(page_->GetRootRun(), TAG_TABLE);
  ASSERT_TRUE(table);
  // The second cell of the first row is edited as a layout cell.
  ::Run* second = FirstOfTag(table, TAG_TD)->GetNextSibling();
  // Only this cell is marked, which makes it the last layout cell although two more cells follow
  // it in the table.
  second->internalAttrs.SetString(ATTR_LAYOUT_CELL, u"1");

  Seen().layoutMode = true;
  SelectWhole(table);
  ActivateButton(TagButton("Into", "<b>x</b>"), nullptr);
  std::string page;
  {
    CString source;
    page_->WriteSource(source);
    page = api_test::Utf8(source);
  }
  // The object lands at the end of the marked cell, after its text "b", and the selected table
  // stays in place.
  EXPECT_NE(page.find("<td>b<b>x</b></td>"), std::string::npos) << page;

  // Outside layout mode the object goes after the selected table.
  Seen().layoutMode = false;
  // Selects the table again, because the first insertion may have left the selection elsewhere.
  SelectWhole(table);
  ActivateButton(TagButton("After", "<i>y</i>"), nullptr);
  CString source;
  page_->WriteSource(source);
  EXPECT_NE(api_test::Utf8(source).find("</table><i>y</i>"), std::string::npos) << api_test::Utf8(source);
}

TEST_F(ObjectPlacementTest, DropsSourceViewsAndLayers) {
  const std::string before = Page();
  CPod* bold = TagButton("Bold", "<b>dropped</b>");
  // Opens the object document up front, as the drops below call InsertObjectFromButton directly
  // and not through ActivateButton.
  bold->CheckObjectLoaded();
  // A drop point in another document inserts nothing.
  CorvelDoc* other = OpenPage("other.htm", "<html><body><p>elsewhere</p></body></html>");
  RunPos outside;
  outside.Set(FirstOfTag(other->GetRootRun(), TAG_P), kOffsetInsideStart);
  // The last argument is the drop point. This one belongs to the other document while the target
  // is still page_, so the call reports false and Page(), which writes page_, must be unchanged.
  EXPECT_FALSE(InsertObjectFromButton(bold, false, false, nullptr, nullptr, &outside));
  EXPECT_EQ(Page(), before);
  // Nor does a source view with the focus.
  Seen().focusArea = u"textView";
  ActivateButton(bold, nullptr);
  EXPECT_EQ(Page(), before);
  Seen().focusArea = u"document";
  // A drop point in the page is where the object goes.
  RunPos inside;
  inside.Set(FirstOfTag(page_->GetRootRun(), TAG_P), kOffsetInsideStart);
  // The drop point is inside the paragraph at its start, so the markup comes before the word
  // "text".
  EXPECT_TRUE(InsertObjectFromButton(bold, false, false, nullptr, nullptr, &inside));
  EXPECT_NE(Page().find("<p><b>dropped</b>text</p>"), std::string::npos) << Page();

  // Layer objects go to the design view; the head view refuses them.
  const std::string withDrop = Page();
  const std::string layerScript =
      "function objectInsertLayer() { return 'true'; } function objectTag() { return '<div>layer</div>'; }";
  ActivateButton(ObjectButton("Layer", layerScript), nullptr);
  EXPECT_EQ(Seen().layers, (std::vector<std::string>{"<div>layer</div>"}));
  EXPECT_EQ(Page(), withDrop) << "the design view places layers";
  EXPECT_TRUE(Messages().empty());
  // The service's answer decides about the message: kInserted above and kNotDesignView below show
  // none, kHeadView shows exactly one.
  Seen().layer = LayerInsertion::kHeadView;
  ActivateButton(ObjectButton("HeadLayer", layerScript), nullptr);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "A layer cannot be inserted into the head of the page.");
  // Emptied so that the last check sees only what the next activation adds.
  Messages().clear();
  Seen().layer = LayerInsertion::kNotDesignView;
  ActivateButton(ObjectButton("NoLayer", layerScript), nullptr);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ObjectPlacementTest, ObjectDialogsWhenTheSettingIsOn) {
  const std::string before = Page();
  // Builds a button as ObjectButton does, but with a form and a field in the object file's body.
  // The title equals the name, so the recorded dialog titles tell which object asked.
  const auto dialogObject = [&](const std::string& name, const std::string& script) {
    WriteConfig("Objects/Test/" + name + ".htm",
                "<html><head><title>" + name + "</title><script>" + script +
                    "</script></head><body><form><input name=\"n\"></form></body></html>");
    auto info = std::make_unique<PodInfo>();
    info->kind = kPodButton;
    info->name = CString(pl::FromUtf8(name).c_str());
    buttons_.push_back(
        std::make_unique<CPod>(GetObjectsFolder() + u"\\Test\\" + info->name + u".htm", std::move(info)));
    return buttons_.back().get();
  };
  // This setting outlives the test body; the fixture's TearDown switches it off again.
  SetInsertDialogSetting(true);
  CPod* asked = dialogObject("Asked", "function objectTag() { return '<em>asked</em>'; }");
  ActivateButton(asked, nullptr);
  ASSERT_EQ(Seen().dialogs, (std::vector<std::string>{"Asked"}));
  EXPECT_EQ(Page(), before) << "nothing before the user accepts";
  ASSERT_TRUE(Seen().dialogOK);
  EXPECT_TRUE(Seen().dialogOK(Seen().button));
  EXPECT_NE(Page().find("<em>asked</em>"), std::string::npos) << Page();

  // A refusing object or its setup steps show no dialog.
  Seen().dialogs.clear();
  ActivateButton(dialogObject("Refusing", "function canInsertObject() { return 'false'; }"), nullptr);
  // The two refusals come from different places: the object's own canInsertObject above, the setup
  // steps service here.
  Seen().setupAllows = false;
  ActivateButton(dialogObject("NotSetUp", "function objectTag() { return '<em>x</em>'; }"), nullptr);
  EXPECT_TRUE(Seen().dialogs.empty());
  Seen().setupAllows = true;

  // An object that complains in its dialog's OK keeps the dialog open.
  ActivateButton(dialogObject("Complaining", "function insertObject() { return 'not here'; }"), nullptr);
  ASSERT_TRUE(Seen().dialogOK);
  // The text returned by insertObject is shown as a message, and false from the handler means the
  // dialog stays open.
  EXPECT_FALSE(Seen().dialogOK(Seen().button));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"not here"}));
}

TEST_F(ObjectPlacementTest, ReparsedMarkupAndIcons) {
  CPod* picture = TagButton("Picture", "<img src=\"pic.png\">");
  picture->CheckObjectLoaded();
  CString markup;
  ASSERT_TRUE(GetObjectMarkup(picture, markup, false, true, false, nullptr, nullptr));
  // The markup names no size; 20 by 14 is the size of the site/pic.png that SetUp writes.
  EXPECT_NE(api_test::Utf8(markup).find("width=\"20\" height=\"14\""), std::string::npos) << api_test::Utf8(markup);

  // The icon's own picture, else the folder's generic one, else the store's.
  CPod* plain = TagButton("Plain", "<b>p</b>");
  // No icon file has been written for this button and there is no generic.gif yet, so the store's
  // own picture is the one left.
  CorvelURLObject* builtIn = plain->GetObjectIconURLObject();
  ASSERT_TRUE(builtIn) << "the store's own picture";
  EXPECT_FALSE(builtIn->GetFlags() & kUrlObjectLoadFailed);
  builtIn->Release();
  // GetObjectIconPath swaps the extension of Picture.htm for .png, so the icon must lie beside the
  // object file under the same base name. Its width of 18 tells it apart from the generic picture,
  // which is 1 wide.
  WritePng(scratch_, "program/Objects/Test/Picture.png", 18, 18, Qt::blue);
  WriteConfig("Objects/generic.gif", kOnePixelGif);
  // A new store starts without what the old one had already looked up. The assignment destroys the
  // old store, so the new one must be registered at once, and the picture taken from the old one
  // has been released before.
  store_ = std::make_unique<CorvelURLObjectStore>();
  SetURLObjectStore(store_.get());
  CorvelURLObject* icon = picture->GetObjectIconURLObject();
  ASSERT_TRUE(icon);
  SIZE size{};
  icon->GetSize(&size);
  EXPECT_EQ(size.cx, 18);
  icon->Release();
  CorvelURLObject* generic = plain->GetObjectIconURLObject();
  ASSERT_TRUE(generic);
  generic->GetSize(&size);
  EXPECT_EQ(size.cx, 1) << "the generic picture";
  generic->Release();
}

}  // namespace
