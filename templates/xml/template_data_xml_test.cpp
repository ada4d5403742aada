// A page's template data written as XML in the standard and the named form,
// in full and as the export dialog's preview.
#include "templates/xml/template_data_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "templates/data/template_data_scope.h"

namespace {

// The tests compare text written from data_, which is new for each test because the framework
// builds a fixture object per test. The string file is loaded for the whole suite, as a refusal
// takes its message from there.
class TemplateDataXml : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadStringFile(CString(pl::FromUtf8(pl::SourceConfigDir() + "/Strings/templates.xml")), u"templates.xml",
                   kDefaultStringTable);
  }
  static void TearDownTestSuite() { FreeStringTables(); }

  // The text written, or "refused: " and the error.
  std::string Written(bool named, bool preview = false) {
    TemplateXmlForm form;
    form.named = named;
    form.preview = preview;
    CString out, error;
    // A refusal comes back as text in place of the XML, so one string carries either outcome.
    // Written XML begins with "<" and cannot be mistaken for it.
    if (!WriteTemplateDataAsXML(data_, form, out, &error)) return "refused: " + pl::ToUtf8(error.View());
    return pl::ToUtf8(out.View());
  }

  TemplateInstanceData data_{1252};
};

TEST_F(TemplateDataXml, AnEmptyPageWritesTheDeclarationAndTheRoot) {
  data_.templateRef = u"/Templates/main.dwt";
  // The whole text is compared, which also pins the default line feed after each line and the
  // absence of blank lines in an empty root.
  EXPECT_EQ(Written(false),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<templateItems template=\"/Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\">\n"
            "</templateItems>\n");
}

TEST_F(TemplateDataXml, ContentsGoInCdataSectionsSplitAtTheirEndMarker) {
  data_.SetEditable(u"empty", u"", false);
  // Empty content gives an element without a CDATA section. The three blanks are one indent step,
  // for a child of the root.
  EXPECT_NE(Written(false).find("   <item name=\"empty\"></item>\n"), std::string::npos);
  data_.RemoveEditable(u"empty");
  data_.SetEditable(u"a", u"x]]>y", false);
  // The marker is cut between its brackets and its ">": the first section holds "x]]" and the
  // second ">y".
  EXPECT_NE(Written(false).find("<item name=\"a\"><![CDATA[x]]]]><![CDATA[>y]]></item>"), std::string::npos)
      << Written(false);
  CString sections;
  WriteCDATA(sections, u"]]>");
  // With nothing around the marker there are still two sections, "]]" and ">", and no empty one
  // before or after them.
  EXPECT_EQ(pl::ToUtf8(sections.View()), "<![CDATA[]]]]><![CDATA[>]]>");
}

TEST_F(TemplateDataXml, AttributeValuesAreEscaped) {
  data_.templateRef = u"/Templates/a\"b<c.dwt";
  // Of the three flags only the second is set, and the attribute expected below is "true": the
  // writer takes it from declaredPassthrough.
  data_.SetParameter(u"say \"hi\" & <go>", kParamText, u"v", false, true, false);
  const std::string xml = Written(false);
  EXPECT_NE(xml.find("template=\"/Templates/a&quot;b&lt;c.dwt\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<parameter name=\"say &quot;hi&quot; &amp; &lt;go&gt;\" type=\"text\" passthrough=\"true\">"
                     "<![CDATA[v]]></parameter>"),
            std::string::npos)
      << xml;
}

TEST_F(TemplateDataXml, RegionNamesBecomeXmlNamesAndBack) {
  const struct {
    const char16_t* name;
    const char* xml;  // null: refused
  } cases[] = {
      {u"two words", "two_words"},
      {u"a-1", "a-1"},
      {u"under_score", nullptr},
      {u"full.stop", nullptr},
  };
  // A null xml field means both that the call must return false and that there is no converted
  // name to compare. Accepted names are also converted back, to show that nothing was lost.
  for (const auto& c : cases) {
    CString name(c.name);
    EXPECT_EQ(RegionNameToXMLName(name), c.xml != nullptr) << pl::ToUtf8(c.name);
    if (!c.xml) {
      // An untouched name matters to previews, which go on to write it after a refusal.
      EXPECT_EQ(name, CString(c.name)) << "left as it was";
      continue;
    }
    EXPECT_EQ(pl::ToUtf8(name.View()), c.xml);
    XMLNameToRegionName(name);
    EXPECT_EQ(name, CString(c.name));
  }
  // The special names take their own path: "pre_html" holds an underscore, which the character
  // test refuses in ordinary region names.
  CString before = BeforeHTMLRegionName();
  ASSERT_TRUE(RegionNameToXMLName(before));
  EXPECT_EQ(pl::ToUtf8(before.View()), "pre_html");
  XMLNameToRegionName(before);
  EXPECT_EQ(before, BeforeHTMLRegionName());
}

TEST_F(TemplateDataXml, TheNamedFormNamesTheRootAndRegionsAndRefusesUnusableNames) {
  data_.templateRef = u"/Templates/home page.dwt";
  data_.SetEditable(u"two words", u"t", false);
  data_.SetEditable(BeforeHTMLRegionName(), u"b", false);
  const std::string xml = Written(true);
  // The root is named after the file title with its space replaced, while the attribute keeps the
  // reference unchanged.
  EXPECT_NE(xml.find("<home_page template=\"/Templates/home page.dwt\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("   <two_words><![CDATA[t]]></two_words>\n"), std::string::npos) << xml;
  EXPECT_NE(xml.find("   <pre_html><![CDATA[b]]></pre_html>\n"), std::string::npos) << xml;
  // One region with a full stop in its name refuses the whole write, although the two regions
  // before it are usable. The message has to name the region at fault.
  data_.SetEditable(u"bad.name", u"x", false);
  EXPECT_EQ(Written(true).rfind("refused: ", 0), 0U);
  EXPECT_NE(Written(true).find("bad.name"), std::string::npos);
  // A preview writes the name as it stands.
  EXPECT_NE(Written(true, true).find("<bad.name>...</bad.name>"), std::string::npos);
}

TEST_F(TemplateDataXml, RepeatEntriesNestAndAPreviewStopsPastItsLimit) {
  RepeatList* rows = data_.AddRepeat(u"rows");
  AddRepeatEntry(*rows, 1252).SetEditable(u"cell", u"c", false);
  const std::string xml = Written(false);
  // Each level adds three blanks: the repeat stands at 3, its entry at 6 and the entry's item at
  // 9.
  EXPECT_NE(xml.find("   <repeat name=\"rows\">\n      <repeatEntry>\n         <item name=\"cell\"><![CDATA[c]]>"
                     "</item>\n      </repeatEntry>\n   </repeat>\n"),
            std::string::npos)
      << xml;
  // A region's preview line has 35 or 36 characters, so a hundred of them go far past the limit of
  // 1000. Regions are written before repeats, so the cut comes before rows is reached.
  for (int i = 0; i < 100; ++i) data_.SetEditable(CString(pl::FromUtf8("region" + std::to_string(i))), u"x", false);
  const std::string preview = Written(false, true);
  EXPECT_EQ(preview.rfind("<templateItems>\n", 0), 0U) << "no declaration nor attributes";
  // The last line starts at 1000 characters at most and adds up to 36; the root's end tag adds 17
  // and the closing dots 4. That makes 1057, so 1100 leaves some room.
  EXPECT_LT(preview.size(), 1100U);
  const std::string ending = "</templateItems>\n...\n";
  ASSERT_GT(preview.size(), ending.size());
  EXPECT_EQ(preview.substr(preview.size() - ending.size()), ending);
}

}  // namespace
