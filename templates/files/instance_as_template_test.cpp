/*
 * Runs InstanceMarkupAsTemplate over small pages and compares the whole result with the expected
 * markup, one test for each Case.
 */
#include "templates/files/instance_as_template.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

// The pointers refer to string literals, so copies of a Case stay valid. `name` becomes part of
// the test's name and therefore must be unique and hold no spaces or punctuation.
struct Case {
  const char* name;
  const char16_t* page;
  const char16_t* expected;
};

class InstanceAsTemplateTest : public testing::TestWithParam<Case> {};

TEST_P(InstanceAsTemplateTest, KeepsOnlyTemplateMarkers) {
  EXPECT_EQ(pl::ToUtf8(InstanceMarkupAsTemplate(GetParam().page).View()), pl::ToUtf8(GetParam().expected));
}

// Regions shows that only the keyword changes and attributes such as name="head" survive. In the
// repeat case the row "two" goes along with both pairs of entry marks, while the line break after
// the first opening mark stays. PlainPage has "InstanceBegin" as paragraph text, outside a
// comment, so nothing may change.
INSTANTIATE_TEST_SUITE_P(
    Pages, InstanceAsTemplateTest,
    testing::Values(
        Case{"Regions",
             u"<html><!-- InstanceBegin template=\"/Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\" --><head>"
             u"<!-- InstanceBeginEditable name=\"head\" --><!-- InstanceEndEditable --></head><body>"
             u"<!-- InstanceParam name=\"show\" type=\"boolean\" value=\"true\" -->"
             u"<!-- InstanceBeginEditable name=\"content\" --><p>Text</p><!-- InstanceEndEditable --></body>"
             u"<!-- InstanceEnd --></html>",
             u"<html><head><!-- TemplateBeginEditable name=\"head\" --><!-- TemplateEndEditable --></head><body>"
             u"<!-- TemplateParam name=\"show\" type=\"boolean\" value=\"true\" -->"
             u"<!-- TemplateBeginEditable name=\"content\" --><p>Text</p><!-- TemplateEndEditable --></body></html>"},
        Case{"RepeatKeepsItsFirstEntry",
             u"<table><!-- InstanceBeginRepeat name=\"related\" --><!-- InstanceBeginRepeatEntry -->\n<tr><td>"
             u"<!-- InstanceBeginEditable name=\"link\" -->one<!-- InstanceEndEditable --></td></tr>\n"
             u"<!-- InstanceEndRepeatEntry --><!-- InstanceBeginRepeatEntry --><tr><td>two</td></tr>"
             u"<!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat --></table>",
             u"<table><!-- TemplateBeginRepeat name=\"related\" -->\n<tr><td>"
             u"<!-- TemplateBeginEditable name=\"link\" -->one<!-- TemplateEndEditable --></td></tr>\n"
             u"<!-- TemplateEndRepeat --></table>"},
        Case{"PlainPage", u"<html><body><!-- a note --><p>InstanceBegin</p></body></html>",
             u"<html><body><!-- a note --><p>InstanceBegin</p></body></html>"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
