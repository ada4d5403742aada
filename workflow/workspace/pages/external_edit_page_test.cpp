/*
 * Checks the external edit page in two stages: the items as XML text, then the same items filled
 * into a small template, so that a mismatch of names between writer and template would show up.
 */
#include "workflow/workspace/pages/external_edit_page.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "workflow/workspace/pages/template_items.h"

namespace {

// The word "source" stands in a conditional block. No expected result contains it, not even for
// the source kind, whose parameter is written with the value false.
constexpr char16_t kPage[] =
    u"<!-- TemplateBeginIf cond=\"isExtSourceEdit\" -->source<!-- TemplateEndIf -->"
    u"[@@(filename)@@|@@(application0)@@|@@(application1)@@|@@(application2)@@|@@(application3)@@|"
    u"@@(application4)@@|@@(application5)@@]";

TEST(ExternalEditPage, TheKindIsTheOnePassthroughParameterAndTheNamesAreEscaped) {
  const struct {
    ExternalEditKind kind;
    const char* parameter;
  } kinds[] = {
      {ExternalEditKind::kSource, "isExtSourceEdit"},
      {ExternalEditKind::kEmbeddedImage, "isEditEmbedImage"},
      {ExternalEditKind::kOther, "isDefault"},
  };
  for (const auto& row : kinds) {
    const std::string xml = pl::ToUtf8(ExternalEditPageItems(u"a<b>.htm", u"Pic&Co", row.kind).View());
    EXPECT_NE(xml.find(std::string("<parameter name=\"") + row.parameter +
                       "\" type=\"boolean\" passthrough=\"true\"><![CDATA[false]]></parameter>"),
              std::string::npos)
        << xml;
    // A second search, begun just past the first match, must come back empty.
    EXPECT_EQ(xml.find("<parameter", xml.find("<parameter") + 1), std::string::npos) << "exactly one";
    EXPECT_EQ(pl::ToUtf8(FillTemplate(kPage, CString(pl::FromUtf8(xml))).View()),
              "[a&lt;b&gt;.htm|Pic&amp;Co|Pic&amp;Co|Pic&amp;Co|Pic&amp;Co|Pic&amp;Co|Pic&amp;Co]");
  }
}

// An empty program name must still replace all six placeholders, leaving only the separators
// between them.
TEST(ExternalEditPage, WithoutARegisteredEditorTheSixApplicationPlacesAreEmpty) {
  EXPECT_EQ(
      pl::ToUtf8(FillTemplate(kPage, ExternalEditPageItems(u"shot.png", u"", ExternalEditKind::kEmbeddedImage)).View()),
      "[shot.png||||||]");
}

// Covers both slash directions, a name with two candidate parts around its last dot, a name with
// no extension, and the empty name, which must not be indexed for its capital letter.
TEST(ExternalEditPage, TheEditorIsNamedByItsProgramFile) {
  const struct {
    const char16_t* program;
    const char* name;
  } cases[] = {
      {u"C:\\Tools\\PICEDIT.EXE", "Picedit"},
      {u"/usr/bin/gimp-2.10", "Gimp-2"},
      {u"/opt/editor", "Editor"},
      {u"", ""},
  };
  for (const auto& row : cases) EXPECT_EQ(pl::ToUtf8(ApplicationDisplayName(row.program).View()), row.name);
}

}  // namespace
