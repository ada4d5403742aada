/*
 * Builds items with the writer, fills small templates with them and compares the result, so both
 * directions of the XML are checked together. The cases cover nesting, values that look like the
 * XML around them, and escaping.
 */
#include "workflow/workspace/pages/template_items.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "workflow/workspace/pages/placeholder_page.h"

namespace {

// Title is used inside Inner but set at the top, so its lookup passes two entries. Inner's end
// marker comes before Outer's, which only works when nested regions are counted. Missing leaves
// nothing behind, and the markup in Cell arrives unescaped.
TEST(TemplateItems, ItemsRepeatsAndConditionsFillTheTemplate) {
  TemplateItemsWriter items;
  items.Parameter(u"HasRows", true);
  items.Parameter(u"HasNone", false);
  items.Item(u"Title", u"Rows");
  items.BeginRepeat(u"Outer");
  for (const char16_t* group : {u"g1", u"g2"}) {
    items.BeginEntry();
    items.Item(u"Group", group);
    items.BeginRepeat(u"Inner");
    items.BeginEntry();
    items.Item(u"Cell", u"<b>c</b>");
    items.EndEntry();
    items.EndRepeat();
    items.EndEntry();
  }
  items.EndRepeat();
  const CString page = FillTemplate(
      u"<h1>@@(Title)@@</h1><!-- TemplateBeginIf cond=\"HasRows\" -->yes<!-- TemplateEndIf -->"
      u"<!-- TemplateBeginIf cond=\"HasNone\" -->no<!-- TemplateEndIf -->"
      u"<!-- TemplateBeginRepeat name=\"Outer\" -->[@@(Group)@@:"
      u"<!-- TemplateBeginRepeat name=\"Inner\" -->@@(Cell)@@/@@(Title)@@<!-- TemplateEndRepeat -->]"
      u"<!-- TemplateEndRepeat -->@@(Missing)@@.",
      items.Finish());
  EXPECT_EQ(pl::ToUtf8(page.View()), "<h1>Rows</h1>yes[g1:<b>c</b>/Rows][g2:<b>c</b>/Rows].");
}

// Without the split, the first item would end after "a" and the second of the same name would
// replace it.
TEST(TemplateItems, AValueHoldingTheEndOfItsSectionComesThroughWhole) {
  TemplateItemsWriter items;
  items.Item(u"Value", u"a]]></item><item name=\"Value\">b]]>c");
  const CString xml = items.Finish();
  EXPECT_EQ(pl::ToUtf8(xml.View()).find("a]]></item>"), std::string::npos) << "the value cannot close its item";
  EXPECT_EQ(pl::ToUtf8(FillTemplate(u"@@(Value)@@", xml).View()), "a]]></item><item name=\"Value\">b]]>c");
}

// The "&" must not be escaped a second time inside the references made for the other characters.
TEST(TemplateItems, MarkupCharactersAreEscaped) {
  EXPECT_EQ(pl::ToUtf8(EscapeMarkup(u"<\"Tom & Jerry\">").View()), "&lt;&quot;Tom &amp; Jerry&quot;&gt;");
  TemplateItemsWriter items;
  items.Parameter(u"HasDrafts", true);
  EXPECT_NE(pl::ToUtf8(items.Finish().View())
                .find("<parameter name=\"HasDrafts\" type=\"boolean\" passthrough=\"true\">"
                      "<![CDATA[true]]></parameter>"),
            std::string::npos);
}

// The name's "]]>" arrives as "]]&gt;": once escaped, it no longer holds a section's end.
TEST(TemplateItems, ThePlaceholderPageNamesTheFileEscaped) {
  const CString page =
      FillTemplate(u"<head>@@(doctitle)@@</head><h1>@@(filename)@@</h1>", PlaceholderPageItems(u"a<b>&\"c]]>.zip"));
  EXPECT_EQ(pl::ToUtf8(page.View()),
            "<head><title>a&lt;b&gt;&amp;&quot;c]]&gt;.zip</title></head><h1>a&lt;b&gt;&amp;&quot;c]]&gt;.zip</h1>");
}

}  // namespace
