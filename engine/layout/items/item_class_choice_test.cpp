#include <gtest/gtest.h>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

TEST(ItemClassChoice, ByRunKindAndTag) {
  LinePage page;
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
  struct Case {
    const char* name;
    ::Run* run;
    int leaving;
    int renderFlags;
    int type;
  };
  const Case cases[] = {
      {"INPUT TYPE HIDDEN", empty(TAG_INPUT, ATTR_TYPE, u"HIDDEN"), 0, 0, kItemWidget},
      {"INPUT TYPE hidden", empty(TAG_INPUT, ATTR_TYPE, u"hidden"), 0, 0, kItemWidget},
      {"other INPUT", empty(TAG_INPUT, ATTR_TYPE, u"text"), 0, 0, kItemForm},
      {"INPUT without TYPE", empty(TAG_INPUT), 0, 0, kItemForm},
      {"HR", empty(TAG_HR), 0, 0, kItemRule},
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
  for (const Case& c : cases) {
    CreatorScanState state;
    state.leaving = c.leaving;
    state.resolver = &page.resolver;
    EXPECT_EQ(ChooseItemType(c.run, state, &page.resolver, c.renderFlags), c.type) << c.name;
  }
  CreatorScanState positioned;
  positioned.absolute = 1;
  EXPECT_EQ(ChooseItemType(empty(TAG_IMG), positioned, &page.resolver, 0), kItemLayer);
  positioned.leaving = 1;
  EXPECT_EQ(ChooseItemType(empty(TAG_IMG), positioned, &page.resolver, 0), kItemText);
}

}  // namespace
