// Edits that leave markup a translator shows differently run the translators
// again; other edits leave them alone.
#include <gtest/gtest.h>

#include "engine/document/commands/doc_command_services.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

int g_runs = 0;

// Replaces the translator service with a counter, so the tests see when an edit asks for a run
// without any translator at work. Text containing "<?" counts as translatable.
class EditTranslatorRunsTest : public EditTestPage {
 protected:
  void SetUp() override {
    g_runs = 0;
    DocumentCommandServices& services = GetDocumentCommandServices();
    services.runTranslators = [](CorvelDoc*, bool apply, bool writerFlag, bool) {
      // Checked on every call, so each run an edit causes must be an applying one without the
      // writer flag.
      EXPECT_TRUE(apply);
      EXPECT_FALSE(writerFlag);
      ++g_runs;
      return true;
    };
    services.isTranslatableMarkup = [](const CString& text) { return text.Find(u"<?") >= 0; };
  }
  // The services are shared by the whole process; resetting them keeps these lambdas out of later
  // tests.
  void TearDown() override { GetDocumentCommandServices() = DocumentCommandServices(); }
};

TEST_F(EditTranslatorRunsTest, LinksMadeOrRemovedRunTheTranslators) {
  struct Case {
    const char* body;
    int attrId;
    const char16_t* value;
    int runs;
  };
  // Making or removing a link asks for one run, while changing TARGET on an existing link asks for
  // none.
  const Case cases[] = {
      {"<p>abcd</p>", ATTR_HREF, u"x.html", 1},                         // a link made
      {"<p>a<a href=\"x.html\">bc</a>d</p>", ATTR_HREF, u"", 1},        // a link removed
      {"<p>a<a href=\"x.html\">bc</a>d</p>", ATTR_TARGET, u"_top", 0},  // an attribute of a link
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Open(c.body);
    // Counting starts after the page is open, so that runs made while loading do not count.
    g_runs = 0;
    // A mark left set would cause a run by itself, as the last test shows, and spoil the expected
    // 0.
    doc_->SetAttachedTable(0);
    SelectionCommand command(*doc_);
    bool otherLeft = false;
    command.SetLinkAttribute(Between(u"bc", 0, u"bc", 1), c.attrId, c.value, &otherLeft);
    EXPECT_EQ(g_runs, c.runs);
    EXPECT_EQ(doc_->GetAttachedTable(), 0u);
  }
}

TEST_F(EditTranslatorRunsTest, ServerMarkupValuesRunTheTranslators) {
  // The same two edits are made with a plain and a server value; only the value differs, so it
  // alone must account for the run.
  for (const char16_t* value : {u"red", u"<?php echo $c; ?>"}) {
    const bool server = CString(value).Find(u"<?") >= 0;
    SCOPED_TRACE(server);
    Open("<table><tr><td>cell</td></tr></table><p>text</p>");
    g_runs = 0;
    SelectionCommand command(*doc_);
    ASSERT_EQ(command.SetTableCellAttribute(Between(u"cell", 1, u"cell", 1), ATTR_BGCOLOR, value, 0, false), 1);
    EXPECT_EQ(g_runs, server ? 1 : 0) << "cell attribute";
    // Reset between the edits, so that the font change is judged on its own.
    g_runs = 0;
    ASSERT_EQ(
        ApplyFontMarkup(*doc_, Between(u"text", 0, u"text", 4), TAG_FONT, ATTR_COLOR, value, nullptr, false, false),
        S_OK);
    EXPECT_EQ(g_runs, server ? 1 : 0) << "font colour";
  }
}

// The mark set by an earlier edit is honoured by the next one that checks it.
TEST_F(EditTranslatorRunsTest, AnAttachedTableRunsTheTranslatorsAtTheNextCheck) {
  Open("<table><tr><td>cell</td></tr></table>");
  doc_->SetAttachedTable(1);
  SelectionCommand command(*doc_);
  // The value "left" holds no server markup, so the single run expected comes from the mark.
  ASSERT_EQ(command.SetTableCellAttribute(Between(u"cell", 1, u"cell", 1), ATTR_ALIGN, u"left", 0, false), 1);
  EXPECT_EQ(g_runs, 1);
  // The check uses up the mark, so one attached table does not make later edits run the
  // translators again.
  EXPECT_EQ(doc_->GetAttachedTable(), 0u);
}

}  // namespace
