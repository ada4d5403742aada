/*
 * Checks icon items at three levels: KindOf called directly on bare runs, widgets found in pages
 * that have been laid out, and server tag items laid out by hand. The page tests set the render
 * flags before Layout, because the flags decide whether a widget is made. The server tag test
 * enters specifications in the global tag table first, since the item's Layout looks its tag up
 * there. Widths come from a picture added to the test source, from a specification, or from a
 * default of 50.
 */
#include "engine/layout/objects/view_item_icons.h"

#include <gtest/gtest.h>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/layout_image_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/tag_rules/third_party_tag_spec.h"

namespace {

// One run can have several items, an image and its widget for instance, so the type is needed as
// well.
ViewItem* WidgetItemOf(const LinePage& page, ::Run* run, int type) {
  for (ViewItem* i : page.Items())
    if (i->run == run && i->type == type) return i;
  return nullptr;
}

TEST(WidgetItems, KindAndPictureByMarkup) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  struct Case {
    ::Run* run;
    int kind;
    int picture;
  };
  ::Run* input = tree.EmptyTag(body, TAG_INPUT);
  const Case cases[] = {
      {tree.Element(body, TAG_MAP), 2, 6257},
      {tree.Element(body, TAG_SCRIPT), 0, 6259},
      {tree.Element(body, TAG_STYLE), 1, 6260},
      {tree.Element(body, TAG_QVTEMPLATE_EXPR), 0, 6207},
      {tree.Element(body, TAG_DIV), 5, 6248},
      {tree.Directive(body, u"<!-- x -->"), 3, 6251},
      {tree.EmptyTag(body, TAG_BR), 4, 6256},
      {tree.EmptyTag(body, TAG_IMG), 5, 6248},
      {input, 6, 6254},
      {tree.EmptyTag(body, TAG_QVTEMPLATE_EXPR), 0, 6259},
      {tree.EmptyTag(body, TAG_HR), 9, 6261},
  };
  for (const Case& c : cases) {
    // Kind starts at 9 as in a new widget, and HR must leave it so. Picture starts at 0, so the
    // 6261 for HR shows that KindOf writes the default itself.
    int kind = 9;
    int picture = 0;
    // With a null resolver nothing counts as hidden by style, and the markup alone decides.
    ViewItemWidget::KindOf(c.run, nullptr, &kind, &picture);
    EXPECT_EQ(kind, c.kind) << (&c - cases);
    EXPECT_EQ(picture, c.picture) << (&c - cases);
  }
  // No parent, box or layout is needed, since the menu depends on the run alone.
  ViewItemWidget widget(nullptr, POINT{0, 0}, nullptr, -1);
  widget.run = input;
  EXPECT_EQ(std::u16string(widget.GetContextMenu(ContextMenuQuery{})), u"TLFormFieldContext");
  widget.run = cases[0].run;
  EXPECT_EQ(std::u16string(widget.GetContextMenu(ContextMenuQuery{})), u"TLDefaultContext");
}

TEST(WidgetItems, VisibleLineBreakEndsTheLineAfterItsIcon) {
  TestPictureSource pictures;
  pictures.AddResource(6256, SIZE{12, 10});
  LinePage page;
  // Set on the layouter and the resolver alike, and before Layout: with this flag the break gets a
  // widget.
  page.layouter.renderFlags = page.resolver.displayFlags = 0x80;
  page.Text(page.body, u"ab");
  ::Run* br = page.tree.EmptyTag(page.body, TAG_BR);
  page.Text(page.body, u"cd");
  page.Layout(300);
  ViewItem* widget = WidgetItemOf(page, br, kItemWidget);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->rect.right - widget->rect.left, 12);
  const RECT icon = static_cast<ViewItemWidget*>(widget)->IconRect();
  EXPECT_EQ(icon.bottom - icon.top, 10);
  EXPECT_EQ(widget->line, 0);
  EXPECT_EQ(page.Items().back()->line, 1) << "the text after the break starts the next line";
  RECT a;
  widget->GetAbsoluteRect(&a);
  // The icon is 12 wide: 1 and 11 from its left edge are close to a side and give the text cursor,
  // while 5 is inside and gives the arrow.
  EXPECT_EQ(widget->GetCursor(POINT{a.left + 1, a.top}), kCursorIBeam);
  EXPECT_EQ(widget->GetCursor(POINT{a.left + 5, a.top}), kCursorArrow);
  EXPECT_EQ(widget->GetCursor(POINT{a.right - 1, a.top}), kCursorIBeam);
  ItemHit hit;
  widget->HitTest(POINT{a.left + 5, a.top}, &hit);
  EXPECT_TRUE(hit.object);
  EXPECT_EQ(hit.end, (RunPos{br, kOffsetAfter}));
}

TEST(WidgetItems, MissingPictureKeepsTheDefaultSize) {
  // No picture is supplied for the icon, so there is nothing to measure and the width falls back
  // to 50.
  LinePage page;
  page.layouter.renderFlags = page.resolver.displayFlags = 0x2;  // scripts shown
  ::Run* script = page.Element(page.body, TAG_SCRIPT);
  page.Text(script, u"x = 1;");
  page.Layout(300);
  ViewItem* widget = WidgetItemOf(page, script, kItemWidget);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->rect.right - widget->rect.left, 50);
  // The end lies behind the whole element, so the widget stands for the text inside it as well.
  EXPECT_EQ(widget->end, (RunPos{script, kOffsetAfter}));
}

// With widgets shown, an image or a float carries a widget: it stays where it does not
// cover the image (a float moved away from its place in the text) and takes
// that place in the line.
TEST(WidgetItems, AttachedWidgetStandsWhereAFloatLeftTheLine) {
  struct Case {
    const char* name;
    int flags;
    const char16_t* align;  // null: in the flow
    bool textBefore;
    bool keepsWidget;
  };
  // A lone left float lies at the start of the line, just where its widget would stand, so the
  // widget goes. A right float leaves that place free even with no text before it.
  const Case cases[] = {
      {"widgets hidden", 0, u"right", true, false},
      {"in the flow: covered by the image", 0x20, nullptr, true, false},
      {"lone left float", 0x20, u"left", false, false},
      {"right float after text", 0x20, u"right", true, true},
      {"right float starting the line", 0x20, u"right", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinePage page;
    page.layouter.renderFlags = c.flags;
    if (c.textBefore) page.Text(page.body, u"ab ");
    ::Run* img = page.tree.EmptyTag(page.body, TAG_IMG);
    img->SetAttribute(ATTR_WIDTH, u"40", nullptr);
    img->SetAttribute(ATTR_HEIGHT, u"30", nullptr);
    if (c.align) img->SetAttribute(ATTR_ALIGN, c.align, nullptr);
    ::Run* after = page.Text(page.body, u"cd");
    page.Layout(300);
    // A floated image lays out as a float box.
    ViewItem* image = WidgetItemOf(page, img, c.align ? kItemFloatBox : kItemGraphic);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->widget != nullptr, c.keepsWidget);
    if (!c.keepsWidget) continue;
    ViewItem* widget = image->widget;
    EXPECT_EQ(widget->run, img);
    // Same run, end and line as the image: the widget holds its place in the text while the float
    // lies at the edge.
    EXPECT_EQ(widget->end, image->end);
    EXPECT_EQ(widget->line, image->line);
    EXPECT_EQ(widget->rect.right - widget->rect.left, 50) << "the icon's default size";
    EXPECT_FALSE(RectsMeet(widget->rect, image->rect));
    EXPECT_EQ(image->rect.right, 300) << "the float went to the right edge";
    // Without text in front the markup stands at the start of the line, at 0; otherwise where that
    // text ends.
    const int markupLeft = c.textBefore ? static_cast<int>(page.Items().front()->rect.right) : 0;
    EXPECT_EQ(widget->rect.left, markupLeft) << "where the markup stands";
    ViewItem* text = WidgetItemOf(page, after, kItemText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rect.left, widget->rect.right) << "the text goes on after the widget";
    // Seated on the line: as tall as the line at least.
    EXPECT_GE(widget->rect.bottom - widget->rect.top, text->rect.bottom - text->rect.top);
  }
}

}  // namespace

namespace {

class ServerTagIcons : public ::testing::Test {
 protected:
  // The table is global, so entries left behind would reach other tests.
  ~ServerTagIcons() override { GetThirdPartyTagTable().RemoveAll(); }
  // Uses the same name lookup as the item's Layout, so that the run, the table entry and the
  // checks for bqif and bqelse agree on the id.
  int AddSpec(const char16_t* name, BOOL emptyTag, int width, int height) {
    const int id = TagNameToId(name, false);
    GetThirdPartyTagTable().Enter(new ThirdPartyTagEntry(0, id, kSpecBlockModel, FALSE, FALSE, FALSE, FALSE, emptyTag,
                                                         u"", u"", u"icons/tag.gif", width, height, INVALID_TAG_ID,
                                                         u""));
    return id;
  }
  // Lays the item out alone on a line with the room given.
  void LayOut(ViewItemThirdParty& item, ::Run* run, int room) {
    item.run = run;
    item.start = RunPos{run, kOffsetBefore};
    // Layout takes the room from this width and then overwrites the rectangle, so it is set anew
    // for every call.
    item.SetRect(RECT{0, 0, room, 0});
    BlockLayoutContext ctx;
    ctx.dc = &dc_.dc;
    item.Layout(&ctx);
    status_ = ctx.status;
  }
  TestFontDC dc_;
  int status_ = 0;
};

TEST_F(ServerTagIcons, SizeFromTheSpecificationAndHiddenElseBranches) {
  const int bqif = AddSpec(u"bqif", FALSE, 20, 14);
  const int bqelse = AddSpec(u"bqelse", TRUE, 20, 14);
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* shown = tree.Element(body, bqif);
  ::Run* elseShown = tree.EmptyTag(shown, bqelse);
  ::Run* hidden = tree.Element(body, bqif);
  // The two branches differ only in this attribute on the enclosing bqif; the bqelse itself
  // carries nothing.
  hidden->internalAttrs.SetString(ATTR_HIDE_OUTLINE, u"true");
  ::Run* elseHidden = tree.EmptyTag(hidden, bqelse);
  ::Run* plain = tree.EmptyTag(body, TAG_HR);

  ViewItemThirdParty item(nullptr, POINT{0, 0}, nullptr, -1);
  LayOut(item, elseShown, 100);
  EXPECT_EQ(item.rect.right - item.rect.left, 20);
  EXPECT_EQ(item.rect.bottom - item.rect.top, 14 + 3);
  EXPECT_EQ(item.baseline, 3);
  EXPECT_EQ(status_, kLayoutFits);
  LayOut(item, elseHidden, 100);
  EXPECT_EQ(item.rect.right - item.rect.left, 0) << "inside an IF whose outline is hidden";
  LayOut(item, elseShown, 10);
  EXPECT_EQ(status_, kLayoutNoFit);
  LayOut(item, plain, 100);
  EXPECT_EQ(item.rect.right - item.rect.left, 0) << "no specification: neither icon nor size";
}

}  // namespace
