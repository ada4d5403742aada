/*
 * Tests the include directive at two levels: the parser of the comment text alone, and the
 * expansion as it happens when a JSMfcDoc opens a file. The expansion tests write the included
 * part and the including page to one scratch folder, so relative names resolve, then look at the
 * document's written source or at its runs.
 */
#include "extensions-ui/include_directives.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "extensions-ui/js_mfc_doc.h"
#include "platform/base/strings/testing/wide_text.h"

namespace {

using text_testing::Utf8;

// Covers double, single and no quotes, letter case and spare blanks, then the refused forms: file=
// in place of virtual=, a one-character name, and a missing equals sign.
TEST(IncludeDirectiveTest, TakesOnlyTheVirtualForm) {
  struct Case {
    const char16_t* comment;
    const char* file;  // null: not an include directive
  } cases[] = {
      {u"--#include virtual=\"parts/head.htm\"--", "parts/head.htm"},
      {u"-- #INCLUDE  Virtual = 'x.htm' --", "x.htm"},
      {u"--#include virtual=a.htm--", "a.htm"},
      {u"--#include file=\"x.htm\"--", nullptr},
      {u"--#include virtual=\"x\"--", nullptr},
      {u"--#include virtual--", nullptr},
      {u"-- a plain comment --", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    // Names the failing comment in the output, as the cases share the same checks.
    SCOPED_TRACE(Utf8(CString(c.comment)));
    const auto file = ParseIncludeDirective(c.comment);
    ASSERT_EQ(file.has_value(), c.file != nullptr);
    if (c.file) {
      EXPECT_EQ(Utf8(*file), c.file);
    }
  }
}

class IncludeExpansionTest : public ::testing::Test {
 protected:
  // Goes through a real open, since the expansion runs while the document is read. Any part must
  // be written to the folder before this call.
  std::string SourceOf(const std::string& markup) {
    JSMfcDoc doc;
    EXPECT_TRUE(doc.Open(scratch_.Write("Dialog.htm", markup))) << Utf8(doc.GetOpenErrorText());
    CString text;
    EXPECT_TRUE(doc.WriteSource(text));
    return Utf8(text);
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"include_directives"};
};

TEST_F(IncludeExpansionTest, DirectiveIsReplacedByTheFilesMarkupInItsPlace) {
  scratch_.Write("Part.htm", "<p id=\"one\">one</p><p id=\"two\">two</p>");
  const std::string source = SourceOf(
      "<html><body><p id=\"before\">b</p><!--#include virtual='Part.htm'--><p id=\"after\">a</p>"
      "<!-- #INCLUDE VIRTUAL = \"Part.htm\" --><!--#include file=\"Part.htm\"-->"
      "<!--#include virtual=\"Missing.htm\"--></body></html>");
  const size_t before = source.find("id=\"before\"");
  const size_t one = source.find("id=\"one\"");
  const size_t two = source.find("id=\"two\"");
  const size_t after = source.find("id=\"after\"");
  // A failed find gives npos, the largest value, so this check tells a missing part from a
  // misplaced one.
  ASSERT_NE(one, std::string::npos) << source;
  EXPECT_TRUE(before < one && one < two && two < after) << source;
  // The search starts past the "after" paragraph, so it can find only the copy brought in by the
  // second directive.
  EXPECT_NE(source.find("id=\"one\"", after), std::string::npos) << "the upper-case form is taken too: " << source;
  EXPECT_EQ(source.find("#include virtual='Part.htm'"), std::string::npos) << source;
  EXPECT_NE(source.find("#include file=\"Part.htm\""), std::string::npos) << "only the virtual form: " << source;
  // A file that cannot be read leaves its directive in the source.
  EXPECT_NE(source.find("#include virtual=\"Missing.htm\""), std::string::npos) << source;
}

// Rows have meaning only inside a table, so this shows that the included text is parsed in the
// context of the directive's parent.
TEST_F(IncludeExpansionTest, IncludedRowsAreParsedWhereTheDirectiveStands) {
  scratch_.Write("Rows.htm", "<tr><td>r1</td></tr><tr><td>r2</td></tr>");
  JSMfcDoc doc;
  ASSERT_TRUE(doc.Open(scratch_.Write(
      "Table.htm", "<html><body><table><tbody><!--#include virtual=\"Rows.htm\"--></tbody></table></body></html>")));
  ::Run* table = doc.GetBodyRun()->FirstChildRaw();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->tag, TAG_TABLE);
  ::Run* tbody = table->FirstChildRaw();
  ASSERT_NE(tbody, nullptr);
  ASSERT_EQ(tbody->tag, TAG_TBODY);
  int rows = 0;
  // Run is written with its global scope because the fixture inherits a member function of that
  // name from testing::Test.
  for (::Run* row = tbody->FirstChildRaw(); row; row = row->NextRaw()) {
    // Runs without a tag, such as text, are passed over and not counted as rows.
    if (!row->IsTagged()) continue;
    EXPECT_EQ(row->tag, TAG_TR);
    ++rows;
  }
  EXPECT_EQ(rows, 2);
}

}  // namespace
