/*
 * Checks the class choice on its own with a table of runs, then through the registry that turns a
 * class code into an item, and last through the layout of small pages. ChooseItemType needs only a
 * run, a scan state and flags, so the table calls it directly without laying anything out. The
 * registry is one shared instance: constructing a LineLayouter fills it, and a test that removes a
 * class or sets a reporter has to put things back before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Every row is checked for its code, and each code but the table's is then made into an item whose
// own type must agree with it.
TEST(ItemClassChoice, ByRunKindAndTag) {
  LinePage page;
  // Adds an empty tag to the page body and, unless attr is 0, gives it one attribute. The page
  // owns a tree that all rows share, so the runs stay valid for the whole loop.
  auto empty = [&](int tag, int attr = 0, const char16_t* value = nullptr) {
    ::Run* r = page.tree.EmptyTag(page.body, tag);
    if (attr) r->SetAttribute(attr, value, nullptr);
    return r;
  };
  auto element = [&](int tag, int attr = 0, const char16_t* value = nullptr) {
    ::Run* r = page.Element(page.body, tag);
    if (attr) r->SetAttribute(attr, value, nullptr);
    return r;
  };
  // One row: the run, the scan direction and view flags it is tried with, and the class expected.
  // The name appears only in failure messages.
  struct Case {
    const char* name;
    ::Run* run;
    int leaving;
    int renderFlags;
    int type;
  };
  // Rows that depend on a flag or direction come in pairs that differ in that input alone. BR is
  // text with flags 0 and a widget with 0x80; LAYER makes a layer with leaving 0 and text with
  // leaving 1.
  const Case cases[] = {
      {"INPUT TYPE HIDDEN", empty(TAG_INPUT, ATTR_TYPE, u"HIDDEN"), 0, 0, kItemWidget},
      {"INPUT TYPE hidden", empty(TAG_INPUT, ATTR_TYPE, u"hidden"), 0, 0, kItemWidget},
      {"other INPUT", empty(TAG_INPUT, ATTR_TYPE, u"text"), 0, 0, kItemForm},
      {"INPUT without TYPE", empty(TAG_INPUT), 0, 0, kItemForm},
      {"HR", empty(TAG_HR), 0, 0, kItemRule},
      {"empty EMBED", empty(TAG_EMBED), 0, 0, kItemLivePluginEmbed},
      {"KWOBJECT", empty(kKwObjectTag), 0, 0, kItemKwObject},
      {"IMG", empty(TAG_IMG), 0, 0, kItemGraphic},
      {"BR", empty(TAG_BR), 0, 0, kItemText},
      {"BR shown as widget", empty(TAG_BR), 0, 0x80, kItemWidget},
      {"empty ASP:DATAGRID", empty(TAG_ASP_DATAGRID), 0, 0, kItemDatagrid},
      {"QV:TOGGLEVISIBILITY", empty(TAG_QV_TOGGLEVISIBILITY), 0, 0, kItemInvisible},
      {"empty QVTemplate:Expr", empty(TAG_QVTEMPLATE_EXPR), 0, 0, kItemWidget},
      {"untabled empty tag", empty(TAG_WBR), 0, 0, kItemText},
      {"A with name, anchors shown", element(TAG_A, ATTR_NAME, u"top"), 0, 0x1, kItemNamedAnchor},
      {"A with name, anchors hidden", element(TAG_A, ATTR_NAME, u"top"), 0, 0, kItemText},
      {"A with name on leaving", element(TAG_A, ATTR_NAME, u"top"), 1, 0x1, kItemText},
      {"APPLET", element(TAG_APPLET), 0, 0, kItemApplet},
      {"BLOCKQUOTE", element(TAG_BLOCKQUOTE), 0, 0, kItemText},
      {"EMBED", element(TAG_EMBED), 0, 0, kItemLivePluginEmbed},
      {"LAYER entering", element(TAG_LAYER), 0, 0, kItemLayer},
      {"LAYER leaving", element(TAG_LAYER), 1, 0, kItemText},
      {"LI entering", element(TAG_LI), 0, 0, kItemList},
      {"LI leaving", element(TAG_LI), 1, 0, kItemText},
      {"MAP", element(TAG_MAP), 0, 0, kItemWidget},
      {"SELECT", element(TAG_SELECT), 0, 0, kItemForm},
      {"TEXTAREA", element(TAG_TEXTAREA), 0, 0, kItemForm},
      {"QV:TREECONTROL", element(TAG_QV_TREECONTROL), 0, 0, kItemForm},
      {"SCRIPT", element(TAG_SCRIPT), 0, 0, kItemWidget},
      {"STYLE", element(TAG_STYLE), 0, 0, kItemWidget},
      {"OBJECT", element(TAG_OBJECT), 0, 0, kItemLivePlugin},
      {"TABLE", element(TAG_TABLE), 0, 0, kItemTable},
      {"P", element(TAG_P), 0, 0, kItemText},
      {"IMG ALIGN=left floats", empty(TAG_IMG, ATTR_ALIGN, u"left"), 0, 0, kItemFloatBox},
      {"TABLE ALIGN=left is no float box", element(TAG_TABLE, ATTR_ALIGN, u"left"), 0, 0, kItemTable},
      {"text", page.Text(page.body, u"x"), 0, 0, kItemText},
      {"comment", page.tree.Directive(page.body, u"<!-- c -->"), 0, 0, kItemWidget},
      {"verbatim", page.tree.Verbatim(page.body, u"</b>"), 0, 0, kItemInvalidMarkup},
      {"element with generated children", page.tree.ObjectElement(page.body, TAG_SPAN), 0, 0, kItemObject},
  };
  // Every class the table names is registered by the layout, so that a page
  // gets the real item and not the stand-in; tables register from their own
  // library.
  LineLayouter registering;
  ViewBlock block(&page.list, POINT{0, 0});
  for (const Case& c : cases) {
    // A fresh state for each row keeps one row's direction from reaching the next. Neither
    // absolute nor relative is set here, so the positioning test does not hide the choice by tag.
    CreatorScanState state;
    state.leaving = c.leaving;
    state.resolver = &page.resolver;
    EXPECT_EQ(ChooseItemType(c.run, state, &page.resolver, c.renderFlags), c.type) << c.name;
    if (c.type == kItemTable) continue;
    std::unique_ptr<ViewItem> made = ViewItemRegistry::Instance().Make(c.type, &block, POINT{0, 0}, nullptr, -1);
    // This has to be an ASSERT, since the next line reads through the pointer.
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->type, c.type) << c.name;
  }
  // The same kind of run that gave a graphic in the table now gives a layer, which shows that
  // positioning is tested before the tag.
  CreatorScanState positioned;
  positioned.absolute = 1;
  EXPECT_EQ(ChooseItemType(empty(TAG_IMG), positioned, &page.resolver, 0), kItemLayer);
  // On leaving, the positioned run is text, so one pass over it makes a single layer item.
  positioned.leaving = 1;
  EXPECT_EQ(ChooseItemType(empty(TAG_IMG), positioned, &page.resolver, 0), kItemText);
}

// A KWOBJECT shows as its picture item where the view shows them, and
// makes no item elsewhere.
TEST(ItemClassChoice, AKwObjectIsMadeWhereTheViewShowsThem) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    LinePage page;
    page.Text(page.body, u"a");
    ::Run* kw = page.tree.EmptyTag(page.body, kKwObjectTag);
    page.Text(page.body, u"b");
    // The flag has to be set before Layout, which is where the items are made.
    page.resolver.displayFlags = shown ? kShowKwObjects : 0;
    page.Layout(400);
    int made = 0;
    // Both the run and the type must match, so an item of another class made for the same run
    // would not be counted. Each match adds 1.
    for (ViewItem* item : page.Items()) made += item->run == kw && item->type == kItemKwObject;
    EXPECT_EQ(made, shown ? 1 : 0);
  }
}

// A class nobody registered stands in so that the page still lays out, and
// the missing registration is reported, once.
TEST(ItemClassChoice, AnUnregisteredClassIsReported) {
  // Static, because the reporter lambda captures nothing and could not reach a local vector. It
  // outlives the test body, hence the clear on the next line for repeated runs.
  static std::vector<int> reported;
  reported.clear();
  ViewItemRegistry& registry = ViewItemRegistry::Instance();
  // Drops codes noted earlier, so that the exact comparison of MissingCodes below speaks of this
  // page only.
  registry.ClearMissingCodes();
  registry.SetMissingClassReporter([](int typeCode) { reported.push_back(typeCode); });
  {
    LinePage page;
    registry.Unregister(kItemRule);
    page.tree.EmptyTag(page.body, TAG_HR);
    page.Text(page.body, u"x");
    // The second HR needs the missing class again, which is what puts "reported once" to the test.
    page.tree.EmptyTag(page.body, TAG_HR);
    page.Layout(400);
    EXPECT_TRUE(page.list.complete);
  }
  // The registry outlives this test, so the reporter is taken out before later tests could call
  // it.
  registry.SetMissingClassReporter(nullptr);
  // Two HR runs were laid out, yet the vector must hold exactly one code.
  EXPECT_EQ(reported, std::vector<int>{kItemRule});
  // MissingCodes is a bit mask in which a class sets the bit at its type code, so equality also
  // rules out any other missing class.
  EXPECT_EQ(registry.MissingCodes(), 1u << kItemRule);
  registry.ClearMissingCodes();
  // Constructing a layouter registers the rule class again, which later tests rely on.
  LineLayouter registersAgain;
  EXPECT_TRUE(registry.Has(kItemRule));
}

}  // namespace
