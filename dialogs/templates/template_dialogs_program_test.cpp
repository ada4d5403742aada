// The template dialogs in the running program: Page > Apply Template to
// Page picks a site template in the chooser and the shipped
// "OrphanedContent" command asks where the page's own regions go; File >
// Save as Template writes the page into the Templates folder of the site
// chosen in its dialog; and the orphan questions are asked once per repeat
// scope, not again for answers already stored, and a command that leaves
// its answer unset cancels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "dialogs/small/value_dialog.h"
#include "dialogs/templates/new_from_template_dialog.h"
#include "dialogs/templates/orphaned_content.h"
#include "dialogs/templates/save_as_template_dialog.h"
#include "engine/document/regions/template_save_warning.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "templates/data/template_data_scope.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace template_dialogs_program_test {

namespace fs = std::filesystem;

// Drives the dialogs through real window messages, from a callback that runs for each dialog that
// opens, while page commands are started from script.
class TemplateDialogsProgramTest : public RunningProgramTest {
 protected:
  // The warning hook and the site list are global state, so they are reset here to keep one test
  // from reaching into the next.
  void TearDown() override {
    SetTemplateSaveWarning(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // Runs the script with the page as the current script document and pumps messages until idle, so
  // that work the script has queued is finished before the test looks at the result. A non-zero
  // status is recorded as a failure, but the test goes on.
  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"template-dialogs.js", CString(), 1, u"test",
                                   &result, 0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  std::string OnDisk(const std::string& name) { return pl::ReadFileBytes(PagePath("site/" + name)); }

  // SendMessageW returns after the dialog's handler has run, so the next step of a test sees its
  // effect. The notification carries the control id in the low word and the code in the high word,
  // as a control would send it.
  static void Notify(HWND dialog, int id, WORD code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static void Press(HWND dialog, int id) { Notify(dialog, id, BN_CLICKED); }
  // The change notification is sent explicitly so that the dialog's own handler is run for the new
  // text.
  static void Retype(HWND dialog, int id, const std::u16string& text) {
    SetDlgItemTextW(dialog, id, text.c_str());
    Notify(dialog, id, EN_CHANGE);
  }
  // Selects the list entry of that text; false when there is none.
  static bool SelectListEntry(HWND dialog, int id, const std::u16string& text) {
    const HWND list = GetDlgItem(dialog, id);
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
      if (dlgtest::ListText(list, LB_GETTEXT, index) != text) continue;
      // LB_SETCURSEL does not notify the parent, so without the message after it the dialog would
      // not work out the template path and OK would stay disabled.
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      Notify(dialog, id, LBN_SELCHANGE);
      return true;
    }
    return false;
  }
};

TEST_F(TemplateDialogsProgramTest, ApplyTemplateToPagePicksTheSiteTemplateAndAsksWhereThePageRegionsGo) {
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  CString bodyRegion, headRegion;
  GetLocalizedString(bodyRegion, u"templates/body region");
  GetLocalizedString(headRegion, u"templates/head region");
  // The automation callback captures nothing, so what it shares with the test has to be static.
  // Statics outlive a run, which is why they are reset before use.
  static std::vector<std::string> questions;
  static std::u16string body, head;
  static bool picked = false;
  questions.clear();
  body = bodyRegion.GetString();
  head = headRegion.GetString();
  picked = false;
  pl::SetDialogAutomation([](HWND dialog) {
    // The chooser is recognized by its template list; any other dialog is taken for one of the
    // command's prompts.
    if (GetDlgItem(dialog, DialogNewFromTemplate::kTemplates)) {
      picked = SelectListEntry(dialog, DialogNewFromTemplate::kTemplates, u"main");
      // Cancelling when "main" is not listed keeps the test from hanging in an open chooser; the
      // assertion on picked then reports it.
      Press(dialog, picked ? IDOK : IDCANCEL);
      return;
    }
    const std::u16string question = dlgtest::TextOf(GetDlgItem(dialog, DialogGenericPrompt::kLabel));
    questions.push_back(pl::ToUtf8(question));
    // The localized region name is matched within its quotes, so a prompt that merely mentions the
    // word is not mistaken for the body question.
    const bool forBody = question.find(u"\"" + body + u"\"") != std::u16string::npos;
    Retype(dialog, DialogGenericPrompt::kValue, forBody ? u"content" : u"head");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(Evaluate(about, u"tl.doMenuCommand('TLMenu_Page_ApplyTemplate')"), "true");
  ASSERT_TRUE(picked);
  // One question for the body region and one for the head region; a different number means a scope
  // was asked twice or a region was missed.
  ASSERT_EQ(questions.size(), 2u) << messages_;
  for (const std::string& question : questions) EXPECT_NE(question.find("about.html"), std::string::npos) << question;
  // The checks below read the file on disk, so the page has to be saved first.
  Evaluate(about, u"tl.saveDocument(tl.getDocumentDOM())");
  const std::string page = OnDisk("about.html");
  const size_t instance = page.find("<!-- InstanceBegin template=\"");
  ASSERT_NE(instance, std::string::npos) << page;
  EXPECT_NE(page.find("main.dwt\"", instance), std::string::npos) << page;
  // Finding the longer text at the very position of the shorter one proves that the template
  // address begins right there, with no folder or drive before it.
  EXPECT_EQ(page.find("<!-- InstanceBegin template=\"/Templates/main.dwt\""), instance)
      << "the template named by its site-relative address: " << page;
  EXPECT_NE(page.find("href=\"css/site.css\""), std::string::npos) << page;
  EXPECT_NE(page.find("src=\"images/logo.gif\""), std::string::npos) << page;
  EXPECT_EQ(page.find("\"../"), std::string::npos) << "the template's links rebased to the page's folder: " << page;
  const size_t content = page.find("<!-- InstanceBeginEditable name=\"content\" -->");
  ASSERT_NE(content, std::string::npos) << page;
  const size_t story = page.find("harbour master");
  // If the text were missing, npos would pass this comparison; the next one then fails, since npos
  // is not less than any position. Together they place the text between the begin and end marks of
  // the content region.
  EXPECT_GT(story, content) << "the page's body went into the template's content region";
  EXPECT_LT(story, page.find("<!-- InstanceEndEditable -->", content));
}

TEST_F(TemplateDialogsProgramTest, CancellingTheOrphanQuestionLeavesThePageAsItWas) {
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  const std::string before = OnDisk("about.html");
  pl::SetDialogAutomation([](HWND dialog) {
    if (GetDlgItem(dialog, DialogNewFromTemplate::kTemplates)) {
      SelectListEntry(dialog, DialogNewFromTemplate::kTemplates, u"main");
      Press(dialog, IDOK);
    } else {
      // Any dialog other than the chooser is cancelled, which makes the first orphan question the
      // point where the command stops.
      Press(dialog, IDCANCEL);
    }
  });
  Evaluate(about, u"tl.doMenuCommand('TLMenu_Page_ApplyTemplate')");
  // Saving after the cancel shows that neither the file nor the document in memory was turned into
  // an instance.
  Evaluate(about, u"tl.saveDocument(tl.getDocumentDOM())");
  EXPECT_EQ(OnDisk("about.html").find("InstanceBegin"), std::string::npos);
}

TEST_F(TemplateDialogsProgramTest, SaveAsTemplateWritesThePageIntoTheTemplatesFolderOfTheSiteChosen) {
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  static std::u16string proposed;
  pl::SetDialogAutomation([](HWND dialog) {
    // Read before retyping, so it holds what the dialog proposed: the page's file name without its
    // extension.
    proposed = dlgtest::TextOf(GetDlgItem(dialog, DialogSaveAsTemplate::kName));
    Retype(dialog, DialogSaveAsTemplate::kName, u"story");
    Press(dialog, IDOK);
  });
  // The hook answers the save warning with 1 without opening a dialog, so the name box is the only
  // thing the automation has to handle.
  SetTemplateSaveWarning([](const CString&, const CString&, int) { return 1; });
  EXPECT_EQ(Evaluate(about, u"tl.doMenuCommand('TLMenu_File_SaveAsTemplate')"), "true");
  EXPECT_EQ(proposed, u"about");
  const std::string saved = OnDisk("Templates/story.dwt");
  EXPECT_NE(saved.find("<!-- TemplateBeginEditable name=\"head\" -->"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Baking on Harbour Street since 1952"), std::string::npos);
  // After the save the open document stands for the new template, no longer for about.html.
  EXPECT_EQ(about->GetPathName(), CString(pl::FromNative(PagePath("site"))) + u"\\Templates\\story.dwt");
}

// The orphan questions answered by a command of the test's: it tells each
// scope it is asked about through an alert, maps the names by its table,
// and leaves the answer unset for a page named "cancel".
class OrphanScopesProgramTest : public RunningProgramTest {
 protected:
  // Puts the test's command file where the shipped one is looked up, so the questions are answered
  // without any dialog. Names missing from its table get null, which is stored as discarded.
  void AdjustConfiguration(const fs::path& folder) override {
    std::ofstream(folder / "Commands/OrphanedContent.htm") << R"cmd(<!-- menu-location: none -->
<html><head><script>
var info = null;
function receiveArguments(argument) { info = argument; }
function answer() {
  alert('asked [' + info.repeatScope + ']');
  if (info.docFilePath.indexOf('cancel') >= 0) return;
  var table = {rows: 'lines', cell: 'text', items: 'bits', x: 'y'};
  var maps = [info.params, info.editable, info.repeats];
  for (var m = 0; m < maps.length; ++m)
    for (var name in maps[m]) maps[m][name] = table[name] || null;
  info.returnValue = 1;
}
</script></head><body onLoad="answer()"></body></html>)cmd";
  }

  // Rows of cells, each with items of x: the template has lines of text
  // with bits of y.
  static void BuildPage(TemplateInstanceData& page) {
    // Both rows use the same names on purpose: merged into one placeholder, they must lead to one
    // question for "rows" and one for "rows/items", not two of each.
    RepeatList* rows = page.AddRepeat(u"rows");
    for (const char16_t* cell : {u"first", u"second"}) {
      TemplateRepeatEntryData& row = AddRepeatEntry(*rows, page.Encoding());
      row.SetEditable(u"cell", cell, false);
      RepeatList* items = row.AddRepeat(u"items");
      AddRepeatEntry(*items, page.Encoding()).SetEditable(u"x", u"value", false);
    }
  }
  // Each repeat is given an entry, because a template repeat without entries ends the descent and
  // its inner names would not be compared.
  static void BuildTemplate(TemplateInstanceData& templateData) {
    RepeatList* lines = templateData.AddRepeat(u"lines");
    TemplateRepeatEntryData& line = AddRepeatEntry(*lines, templateData.Encoding());
    line.SetEditable(u"text", u"", false);
    RepeatList* bits = line.AddRepeat(u"bits");
    AddRepeatEntry(*bits, templateData.Encoding()).SetEditable(u"y", u"", false);
  }
  // "asked [" is 7 characters long, so for "asked [rows]" at position 0 the bracket is at 11 and
  // the text is the 4 characters from 7 on. The page's own scope comes out as an empty text. The
  // messages are cleared so that the next call reports only new questions.
  std::vector<std::string> Asked() {
    std::vector<std::string> asked;
    size_t at = 0;
    while ((at = messages_.find("asked [", at)) != std::string::npos) {
      const size_t end = messages_.find(']', at);
      asked.push_back(messages_.substr(at + 7, end - at - 7));
      at = end;
    }
    messages_.clear();
    return asked;
  }
};

TEST_F(OrphanScopesProgramTest, NestedRepeatsAreAskedOncePerScopeAndStoredAnswersAreNotAskedAgain) {
  TemplateInstanceData page, templateData;
  BuildPage(page);
  BuildTemplate(templateData);
  RegionNameDecisions answers;
  ASSERT_TRUE(ResolveOrphanedContent(page, templateData, answers, u"C:\\site\\list.html", 65001));
  // Outer scopes come first, since the destination of "rows" has to be known before its inside can
  // be compared with "lines".
  EXPECT_EQ(Asked(), (std::vector<std::string>{"", "rows", "rows/items"}));
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[CString()].repeats[u"rows"], u"lines");
  EXPECT_EQ(answers[u"rows"].regions[u"cell"], u"text");
  EXPECT_EQ(answers[u"rows"].repeats[u"items"], u"bits");
  // Stored under the key with ">", although the command was told "rows/items".
  EXPECT_EQ(answers[u"rows>items"].regions[u"x"], u"y");

  // Another page of the same run with the same orphans.
  TemplateInstanceData other;
  BuildPage(other);
  ASSERT_TRUE(ResolveOrphanedContent(other, templateData, answers, u"C:\\site\\other.html", 65001));
  // Each scope's orphans are already covered by the answers of the first page, so the command is
  // not run at all.
  EXPECT_TRUE(Asked().empty());

  // A page with one more orphan inside the rows is asked about that scope
  // only.
  TemplateInstanceData more;
  BuildPage(more);
  // The extra region in one of the two rows is enough to make the scope incomplete. The inner
  // "rows>items" answers still cover their orphans and stay unasked.
  more.FindRepeat(u"rows")->entries.front()->SetEditable(u"note", u"extra", false);
  ASSERT_TRUE(ResolveOrphanedContent(more, templateData, answers, u"C:\\site\\more.html", 65001));
  EXPECT_EQ(Asked(), std::vector<std::string>{"rows"});
  EXPECT_EQ(answers[u"rows"].regions[u"note"], CString(kDiscardedName)) << "a name left without a place goes";
}

TEST_F(OrphanScopesProgramTest, AnAnswerLeftUnsetCancelsAndKeepsNothingForTheScope) {
  TemplateInstanceData page, templateData;
  BuildPage(page);
  BuildTemplate(templateData);
  RegionNameDecisions answers;
  // Without a current script document the question runs over a temporary
  // one, which is gone afterwards.
  SetJSCurrentDocument(nullptr);
  // The path contains "cancel", so the command returns without setting returnValue; it keeps its
  // initial -1 and the call reports a cancel.
  EXPECT_FALSE(ResolveOrphanedContent(page, templateData, answers, u"C:\\site\\cancel.html", 65001));
  EXPECT_EQ(GetJSCurrentDocument(), nullptr);
  EXPECT_EQ(Asked(), std::vector<std::string>{""}) << "no further scope is asked";
  // The first question was the one cancelled, so there is no outer scope whose answers could have
  // been kept.
  EXPECT_TRUE(answers.empty());
}

}  // namespace template_dialogs_program_test
