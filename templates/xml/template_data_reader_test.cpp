// Template data read back from the XML the writer makes, in both forms, and
// the faults that end a read.
#include "templates/xml/template_data_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "templates/data/template_data_scope.h"
#include "templates/xml/template_data_xml.h"

namespace {

// The suite loads the templates string file before its first test and frees it after the last, as
// the tests compare error messages by their full text. Each test fills or reads its own
// TemplateInstanceData, so no page data is shared between them.
class TemplateDataReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadStringFile(CString(pl::FromUtf8(pl::SourceConfigDir() + "/Strings/templates.xml")), u"templates.xml",
                   kDefaultStringTable);
  }
  static void TearDownTestSuite() { FreeStringTables(); }

  // Passing an error string keeps a refused write from opening a message box; the error becomes
  // the failure text instead.
  static CString Write(const TemplateInstanceData& data, bool named) {
    TemplateXmlForm form;
    form.named = named;
    CString out, error;
    EXPECT_TRUE(WriteTemplateDataAsXML(data, form, out, &error)) << pl::ToUtf8(error.View());
    return out;
  }

  // The message that ended the read, "" when it succeeded.
  static std::string ReadError(const char* xml, TemplateInstanceData& data) {
    EntityEncoder encoder(nullptr, 1252);
    // The parser is used directly, not through ReadTemplateDataXML, so that LastError can be read
    // afterwards. Its empty paths leave no folder to rebase from.
    XMLDataParser parser(&encoder, data, CString(), CString(), CString());
    const bool ok = parser.Parse(CString(pl::FromUtf8(xml)), u"data.xml");
    // The result and the message must agree: a read that fails without a message, or succeeds with
    // one, is a failure here.
    EXPECT_EQ(ok, parser.LastError().IsEmpty()) << xml;
    return pl::ToUtf8(parser.LastError().View());
  }

  static std::string Content(TemplateDataScope& scope, const char16_t* region) {
    const EditableContent* editable = scope.FindEditable(region);
    return editable ? pl::ToUtf8(editable->content.View()) : "<none>";
  }
};

TEST_F(TemplateDataReader, TheStandardFormReadsBackWhatWasWritten) {
  TemplateInstanceData data(1252);
  data.templateRef = u"/Templates/a \"b\" <c>.dwt";
  // New data writes this attribute as "false", so only a "true" taken from the XML can satisfy the
  // check below.
  data.codeOutsideHTMLIsLocked = true;
  data.SetEditable(u"empty", u"", false);
  // This content is written as two sections, <![CDATA[a]]]]><![CDATA[>b]]>, so the reader has to
  // join neighbouring sections into one value.
  data.SetEditable(u"marker", u"a]]>b", false);
  data.SetEditable(u"quoted", u"say \"<b>hi</b>\" & @@(x)@@", false);
  data.SetParameter(u"shown", kParamBoolean, u"true", true, true, false);
  data.SetParameter(u"label", kParamText, u"<\"q\">", false, false, false);
  RepeatList* rows = data.AddRepeat(u"rows");
  AddRepeatEntry(*rows, 1252).SetEditable(u"cell", u"one", false);
  AddRepeatEntry(*rows, 1252).SetEditable(u"cell", u"two", false);

  TemplateInstanceData read(1252);
  ASSERT_TRUE(ReadTemplateDataXML(Write(data, false), CString(), CString(), CString(), read));
  EXPECT_TRUE(read.isInstance);
  EXPECT_EQ(read.templateRef, data.templateRef);
  EXPECT_TRUE(read.codeOutsideHTMLIsLocked);
  EXPECT_EQ(Content(read, u"empty"), "");
  EXPECT_EQ(Content(read, u"marker"), "a]]>b");
  EXPECT_EQ(Content(read, u"quoted"), "say \"<b>hi</b>\" & @@(x)@@");
  // The writer emits no attribute for this flag, so the reading side has to set it from the
  // content, here the @@(x)@@.
  EXPECT_TRUE(read.FindEditable(u"quoted")->hasTemplateMarkup);
  const TemplateParam* shown = read.FindParam(u"shown");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->type, kParamBoolean);
  // The XML holds a single passthrough attribute, written from declaredPassthrough. Reading it has
  // to set both flags.
  EXPECT_TRUE(shown->passthrough && shown->declaredPassthrough);
  ASSERT_NE(read.FindParam(u"label"), nullptr);
  EXPECT_EQ(pl::ToUtf8(read.FindParam(u"label")->value.View()), "<\"q\">");
  RepeatList* readRows = read.FindRepeat(u"rows");
  ASSERT_NE(readRows, nullptr);
  ASSERT_EQ(readRows->entries.size(), 2U);
  // Entries have no names in the XML, so their order is all that tells them apart and must survive
  // the round trip.
  EXPECT_EQ(Content(*readRows->entries[1], u"cell"), "two");
}

TEST_F(TemplateDataReader, TheNamedFormReadsRegionNamesBack) {
  TemplateInstanceData data(1252);
  // The root element becomes home_page, which has lost the folder, the blank and the extension.
  // The full reference can come back only from the template attribute.
  data.templateRef = u"/Templates/home page.dwt";
  data.SetEditable(u"two words", u"t", false);
  data.SetEditable(BeforeHTMLRegionName(), u"<?php x ?>", false);
  data.SetEditable(u"blank", u"", false);
  TemplateInstanceData read(1252);
  ASSERT_TRUE(ReadTemplateDataXML(Write(data, true), CString(), CString(), CString(), read));
  EXPECT_EQ(read.templateRef, data.templateRef);
  EXPECT_EQ(Content(read, u"two words"), "t");
  EXPECT_EQ(Content(read, BeforeHTMLRegionName()), "<?php x ?>");
  EXPECT_EQ(Content(read, u"blank"), "");

  TemplateInstanceData nested(1252);
  // Region a opens at the first <a>, and everything up to the first </a> is its raw content,
  // including the second <a>. The leftover 3</a> falls outside a region and is passed over without
  // an error, and c is still read.
  EXPECT_EQ(ReadError("<page><a>1<b/><a>2</a>3</a><c/></page>", nested), "");
  EXPECT_EQ(Content(nested, u"a"), "1<b/><a>2") << "the region ends at the first end tag of its name";
  EXPECT_EQ(Content(nested, u"c"), "") << "a self-closed region is empty";
}

TEST_F(TemplateDataReader, ParametersTakeTheirValueFromTheirContentOnly) {
  TemplateInstanceData data(1252);
  // The value attribute is ignored, and as the parameter has no content its value is empty. Under
  // templateItems an unknown element such as other is skipped, where the named form would make a
  // region of it.
  EXPECT_EQ(ReadError("<templateItems><parameter name=\"p\" type=\"text\" value=\"v\"/>"
                      "<other>ignored</other></templateItems>",
                      data),
            "");
  ASSERT_NE(data.FindParam(u"p"), nullptr);
  EXPECT_EQ(data.FindParam(u"p")->type, kParamText);
  EXPECT_EQ(data.FindParam(u"p")->value, CString());
  EXPECT_EQ(data.FindEditable(u"other"), nullptr);
}

TEST_F(TemplateDataReader, MisplacedElementsEndTheRead) {
  const struct {
    const char* xml;
    const char* error;
  } cases[] = {
      {"<templateItems><repeatEntry/></templateItems>", "A repeatEntry element stands outside a repeat element."},
      {"<templateItems><parameter name=\"p\" type=\"text\"><b>x</b></parameter></templateItems>",
       "<parameter> cannot hold other template markup."},
      {"<templateItems><repeat name=\"r\"><item name=\"a\"/></repeat></templateItems>",
       "A repeat element can hold only repeatEntry elements."},
      {"<templateItems><item name=\"a\"><item name=\"b\"/></item></templateItems>",
       "item cannot stand inside an editable region."},
      {"<templateItems><item>x</item></templateItems>", "<item> has no name."},
  };
  for (const auto& c : cases) {
    // Fresh data for each case keeps what one read stored before its error out of the next.
    TemplateInstanceData data(1252);
    EXPECT_EQ(ReadError(c.xml, data), c.error) << c.xml;
  }
}

}  // namespace
