// Pages brought up to date in the running program: saving the sample
// site's template asks whether its pages are to be updated (the site's
// dependency information is not to be had, so the whole site is offered),
// and the Update Pages dialog walks the site in idle time, its log on the
// dialog; the pages on disk carry the template's change. The page's own
// update, from the script, brings an open page in line with its changed
// template or library item as one undoable step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/commands/doc_commands.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "foundation/config/config_overlay.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/list_view_rows.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "script/api/templates/template_natives.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/managers/frame_manager_neighbours.h"
#include "styles-ui/htmlstyles/html_style_palette.h"
#include "templates/update/library_item_insertion.h"
#include "templates/update/query_update_tracker.h"
#include "templates/update/repelem_update_dialog.h"
#include "templates/update/update_context.h"
#include "templates/update/update_site_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace template_updates_program_test {

namespace fs = std::filesystem;

// Runs the whole program on a copy of the sample site, which the tests change on disk behind the
// program's back. Scripts and window commands start the updates, and the results are read from the
// open document's markup, the files and the dialog's log.
class TemplateUpdatesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    // The dialog is closed while the message box hook is still in place, so a question raised by
    // closing would still get the test's answer. The sites go only after the dialog that lists
    // them.
    CloseUpdatePagesDialog();
    pl::SetMessageBoxHook(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // Runs the script against the given page and returns its result as text, so a script's boolean
  // is compared with "true" or "false". If the run fails, the result text is printed with the
  // failure. Pumping to idle before returning lets work the script has set off finish first.
  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"template-updates.js", CString(), 1, u"test",
                                   &result, 0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  // The idle calls the dialog's walk takes, until it is over.
  void RunUpdateToTheEnd() {
    // Both loops are bounded, at 200 rounds of up to 1000 idle calls, so an update that never ends
    // fails the caller's checks instead of hanging the test. When OnIdle reports no more work, the
    // next round pumps messages and starts the idle count from 0 again.
    for (int round = 0; round < 200 && IsUpdateRunning(); ++round) {
      PumpUntilIdle();
      for (LONG count = 0; count < 1000 && IsUpdateRunning() && app_->OnIdle(count); ++count) {
      }
    }
  }

  static std::string LogOf(CUpdateSiteDialog* dialog) {
    return pl::ToUtf8(dlgtest::TextOf(GetDlgItem(dialog->m_hWnd, CUpdateSiteDialog::kLog)));
  }

  std::string OnDisk(const std::string& name) { return pl::ReadFileBytes(PagePath("site/" + name)); }
  // A file of the copied site changed outside the program.
  void ChangeOnDisk(const std::string& name, const std::string& from, const std::string& to) {
    // Replaces the first occurrence only. The text must be present, or a test could go on with a
    // file that never changed.
    std::string text = OnDisk(name);
    ASSERT_NE(text.find(from), std::string::npos) << name;
    text.replace(text.find(from), from.size(), to);
    // The temporary stream is closed at the end of this statement, so the program sees the
    // complete file afterwards. Binary mode keeps the line ends as they were.
    std::ofstream(PagePath("site/" + name), std::ios::binary) << text;
  }
  static std::string Markup(CorvelDoc* page) {
    CString text;
    EXPECT_TRUE(page->WriteSource(text));
    return pl::ToUtf8(text.View());
  }
  // Where the text starts in the page's markup, in the markup's characters.
  static int OffsetOf(CorvelDoc* page, const char16_t* text) {
    // Searches the UTF-16 text rather than the result of Markup: in UTF-8 a character such as an
    // en dash takes three bytes instead of one unit, which would shift every offset behind it.
    CString markup;
    EXPECT_TRUE(page->WriteSource(markup));
    return markup.Find(text);
  }
};

// Follows one page through a chain of states: library update, edit with template update, undo,
// refused edits, template update, and finally a missing template. Each step relies on the markup
// the previous one left.
TEST_F(TemplateUpdatesProgramTest, TheScriptUpdatesThePageFromItsChangedTemplateAsOneStep) {
  CorvelDoc* wholesale = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(wholesale, nullptr);
  ChangeOnDisk("Templates/main.dwt", "since 1952", "since 1953");
  // The call reports success although it changes nothing: the kind asked for leaves the template
  // out.
  EXPECT_EQ(Evaluate(wholesale, u"tl.getDocumentDOM().updateCurrentPage('library')"), "true");
  EXPECT_EQ(Markup(wholesale).find("since 1953"), std::string::npos) << "library items only";

  // The page's own edit goes in first, then the template.
  const int heading = OffsetOf(wholesale, u"Wholesale bread</h1>");
  const int link = OffsetOf(wholesale, u"Price list");
  // OffsetOf gives -1 for missing text, so these two checks also catch a sample page that no
  // longer has it.
  ASSERT_GT(heading, 0);
  ASSERT_GT(link, heading);
  // The first stretch covers the 10 characters of "Price list", the second the 9 of "Wholesale".
  // Both offsets refer to the markup before the edit, although the replacements differ in length
  // from what they replace.
  const std::string edit = "tl.getDocumentDOM().editDocAndUpdateFromTemplate(" + std::to_string(link) + ", " +
                           std::to_string(link + 10) + ", 'Prices', " + std::to_string(heading) + ", " +
                           std::to_string(heading + 9) + ", 'Trade')";
  EXPECT_EQ(Evaluate(wholesale, pl::FromUtf8(edit)), "true");
  std::string markup = Markup(wholesale);
  EXPECT_NE(markup.find("<h1>Trade bread</h1>"), std::string::npos) << markup;
  EXPECT_NE(markup.find(">Prices</a>"), std::string::npos) << markup;
  EXPECT_NE(markup.find("since 1953"), std::string::npos) << markup;
  EXPECT_EQ(markup.find("since 1952"), std::string::npos) << markup;
  // The edit and the update suspend the check while they work; left suspended, later edits in
  // locked regions would pass unnoticed.
  EXPECT_FALSE(wholesale->IsEditCheckSuspended()) << "the locked-region check is on again";
  const EditDescriptor* step = wholesale->GetHistory().GetNewestStepDescriptor();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(std::u16string(step->GetLabel().View()), std::u16string(LookupNumberedString(6212)));
  // Undo changes only the document. The template on disk still says 1953, which the later template
  // update depends on.
  Evaluate(wholesale, u"tl.undo()");
  markup = Markup(wholesale);
  EXPECT_NE(markup.find("<h1>Wholesale bread</h1>"), std::string::npos) << "one step takes back edit and update";
  EXPECT_NE(markup.find("since 1952"), std::string::npos) << markup;

  // Stretches out of order or outside the page change nothing.
  for (const char16_t* bad : {u"tl.getDocumentDOM().editDocAndUpdateFromTemplate(9, 2, 'x', 0, 0, '')",
                              u"tl.getDocumentDOM().editDocAndUpdateFromTemplate(0, 9, 'x', 5, 12, 'y')",
                              u"tl.getDocumentDOM().editDocAndUpdateFromTemplate(0, 0, 'x', 0, 99999999, '')"}) {
    EXPECT_EQ(Evaluate(wholesale, bad), "false") << pl::ToUtf8(bad);
    EXPECT_EQ(Markup(wholesale), markup) << pl::ToUtf8(bad);
  }

  EXPECT_EQ(Evaluate(wholesale, u"tl.getDocumentDOM().updateCurrentPage('template')"), "true");
  EXPECT_NE(Markup(wholesale).find("since 1953"), std::string::npos);
  EXPECT_NE(Markup(wholesale).find("<h1>Wholesale bread</h1>"), std::string::npos) << "the page's own text stays";
  EXPECT_EQ(OnDisk("wholesale.html").find("since 1953"), std::string::npos) << "the file waits for a save";

  // A template that cannot be read: the nested-template message, false.
  static std::vector<std::string> messages;
  messages.clear();
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest& request) {
    messages.push_back(pl::ToUtf8(request.text));
    return IDOK;
  });
  // From here on the page's template cannot be read, so every further template update in this test
  // fails.
  std::filesystem::remove(PagePath("site/Templates/main.dwt"));
  EXPECT_EQ(Evaluate(wholesale, u"tl.getDocumentDOM().updateCurrentPage()"), "false");
  ASSERT_FALSE(messages.empty());
  CString consult;
  const std::string help = pl::ToUtf8(GetLocalizedString(consult, u"workspace/consult manual").View());
  std::string shown = messages.back();
  EXPECT_NE(shown.find("nested"), std::string::npos) << shown;
  // Compares the end of the message with the help text. The minimum keeps the start from wrapping
  // below zero when the message is the shorter of the two.
  EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), help.size())), help) << "whom to ask: " << shown;
  // The view's own command names the page instead.
  ASSERT_EQ(GetActiveCorvelView()->GetCorvelDocument(), wholesale);
  // Emptied so that the next check sees only what the view's command shows, not the script's
  // message.
  messages.clear();
  SendMessageW(GetActiveCorvelView()->m_hWnd, WM_COMMAND, MAKEWPARAM(32339, 0), 0);
  PumpUntilIdle();
  ASSERT_FALSE(messages.empty());
  shown = messages.back();
  EXPECT_NE(shown.find("nested"), std::string::npos) << shown;
  EXPECT_NE(shown.find("wholesale.html"), std::string::npos) << shown;
}

// The kind is tried both ways on a page whose library item file has changed: asking for templates
// must leave the page unmodified, asking for library items must bring in the new hours. The
// capitals in 'LIBRARY' show that case does not matter.
TEST_F(TemplateUpdatesProgramTest, TheScriptBringsThePagesLibraryItemInLineWithItsFile) {
  CorvelDoc* index = OpenBakerySitePage("index.html");
  ASSERT_NE(index, nullptr);
  ChangeOnDisk("Library/hours.lbi", "8.00&nbsp;&ndash;&nbsp;12.00", "9.00&nbsp;&ndash;&nbsp;13.00");
  EXPECT_EQ(Evaluate(index, u"tl.getDocumentDOM().updateCurrentPage('template')"), "true");
  EXPECT_EQ(Markup(index).find("9.00&nbsp;&ndash;&nbsp;13.00"), std::string::npos) << "the template only";
  EXPECT_FALSE(index->IsModified());
  EXPECT_EQ(Evaluate(index, u"tl.getDocumentDOM().updateCurrentPage('LIBRARY')"), "true");
  const std::string markup = Markup(index);
  EXPECT_NE(markup.find("9.00&nbsp;&ndash;&nbsp;13.00"), std::string::npos) << markup;
  EXPECT_EQ(markup.find("8.00&nbsp;&ndash;&nbsp;12.00"), std::string::npos) << markup;
  EXPECT_TRUE(index->IsModified());
}

// Covers the path where the site cache is not there yet: no page list can be shown, so message
// boxes ask instead, and the walk goes through the whole site. The change is made in the open
// template and reaches the pages only through the save.
TEST_F(TemplateUpdatesProgramTest, SavingTheTemplateAsksAndUpdatesItsPagesOnDisk) {
  CorvelDoc* main = OpenBakerySitePage("Templates/main.dwt");
  ASSERT_NE(main, nullptr);
  // Kept to compare the whole file later, which also catches a rewrite that merely changes line
  // ends or encoding.
  const std::string aboutBefore = OnDisk("about.html");
  static std::vector<std::string> questions;
  questions.clear();
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest& request) {
    questions.push_back(pl::ToUtf8(request.text));
    // Yes to every box: the first accepts the update, the second only has to be dismissed for the
    // walk to go on.
    return IDYES;
  });
  Evaluate(main,
           u"var d = tl.getDocumentDOM(); d.documentElement.outerHTML = "
           u"d.documentElement.outerHTML.replace('since 1952', 'since 1953');");
  Evaluate(main, u"tl.saveDocument(tl.getDocumentDOM())");
  // The whole site is offered when the pages using the template are not
  // known; the walk then builds the site cache it lacks, saying so.
  ASSERT_EQ(questions.size(), 2U);
  EXPECT_NE(questions[0].find("template"), std::string::npos) << questions[0];
  EXPECT_EQ(questions[1], pl::ToUtf8(LookupNumberedString(11014)));
  CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current();
  ASSERT_NE(dialog, nullptr);
  // Saving only starts the walk; the pages are rewritten during idle calls, so the files are not
  // looked at before this returns.
  RunUpdateToTheEnd();
  EXPECT_FALSE(IsUpdateRunning());
  for (const char* page : {"wholesale.html", "menu/breads.html"}) {
    const std::string text = OnDisk(page);
    EXPECT_NE(text.find("since 1953"), std::string::npos) << page << ": " << text;
    EXPECT_EQ(text.find("since 1952"), std::string::npos) << page;
  }
  EXPECT_EQ(OnDisk("about.html"), aboutBefore) << "a page of no template is left alone";
  const std::string log = LogOf(dialog);
  EXPECT_NE(log.find("wholesale.html updated"), std::string::npos) << log;
  // A page without changes gets no line in the log, so its name must not appear at all.
  EXPECT_EQ(log.find("about.html"), std::string::npos) << log;
  // The site and its pages by the paths the user knows, never the drive form.
  EXPECT_NE(log.find("\nmenu/breads.html updated"), std::string::npos) << log;
  EXPECT_EQ(log.find('\\'), std::string::npos) << log;
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK))) << "a completed run leaves Start disabled";
  // The button's text follows the state: string 10480 after a completed run, and 10490 once the
  // dialog can start again.
  EXPECT_EQ(dlgtest::TextOf(GetDlgItem(dialog->m_hWnd, IDOK)), std::u16string(LookupNumberedString(10480)));
  // Page > Update Pages afterwards offers the site's templates to start on.
  OpenUpdatePagesDialog(CSites::Get().GetAt(0)->m_LocalDirectory, re_QueryUpdateTracker::kTemplateSaved);
  // The open dialog is used again rather than a second one created.
  EXPECT_EQ(CUpdateSiteDialog::Current(), dialog);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
  EXPECT_EQ(dlgtest::TextOf(GetDlgItem(dialog->m_hWnd, IDOK)), std::u16string(LookupNumberedString(10490)));
}

// A cache file that is there but cannot be read is said so and rebuilt.
TEST_F(TemplateUpdatesProgramTest, ADamagedSiteCacheIsToldAndRebuilt) {
  ASSERT_NE(OpenBakerySitePage("index.html"), nullptr);
  SiteMgr* cache = SiteMgr::GetForSite(CSites::Get().GetAt(0), true);
  ASSERT_NE(cache, nullptr);
  // A complete cache is written first, so that there is a file on disk to damage.
  ASSERT_TRUE(cache->RebuildCache(nullptr));
  CString file, written;
  ASSERT_TRUE(cache->GetCacheFilePath(file));
  // The cache's path is mapped to the user's configuration folder, where the written file is, and
  // then to a native path the standard stream can open.
  ASSERT_TRUE(GetUserConfigurationPath(file, written, true));
  std::string native;
  ASSERT_EQ(pl::ToNative(written.View(), pl::PathLookup::kExisting, native), 0U);
  std::ofstream(native, std::ios::binary) << "not a cache";
  static std::vector<std::string> shown;
  shown.clear();
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest& request) {
    shown.push_back(pl::ToUtf8(request.text));
    return IDOK;
  });
  // The load still returns 1 and leaves a complete cache, since the unreadable file leads to a
  // rebuild within the same call. Exactly one message is expected for it.
  EXPECT_EQ(cache->LoadCache(), 1);
  EXPECT_EQ(shown, std::vector<std::string>{pl::ToUtf8(LookupNumberedString(11014))});
  EXPECT_TRUE(cache->IsComplete());
  cache->Release();
}

// With the site cache complete, the pages that use the template are known:
// they are listed for the user, and only they are updated.
TEST_F(TemplateUpdatesProgramTest, SavingTheTemplateListsThePagesTheSiteCacheKnowsToUseIt) {
  CorvelDoc* main = OpenBakerySitePage("Templates/main.dwt");
  ASSERT_NE(main, nullptr);
  SiteMgr* cache = SiteMgr::GetForSite(CSites::Get().GetAt(0), true);
  ASSERT_NE(cache, nullptr);
  // Has to happen before the save, because the complete cache is what makes the template's users
  // known.
  ASSERT_TRUE(cache->RebuildCache(nullptr));
  ASSERT_TRUE(cache->IsComplete());
  const std::string aboutBefore = OnDisk("about.html");
  static std::vector<std::string> questions, listed;
  questions.clear();
  listed.clear();
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest& request) {
    questions.push_back(pl::ToUtf8(request.text));
    return IDYES;
  });
  pl::SetDialogAutomation([](HWND dialog) {
    const HWND list = GetDlgItem(dialog, RepelemUpdateDialog::kPages);
    // The rows are copied before OK is sent, as the list is gone once the dialog closes.
    for (const std::u16string& text : pl::ListViewRowTexts(list)) listed.push_back(pl::ToUtf8(text));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  Evaluate(main,
           u"var d = tl.getDocumentDOM(); d.documentElement.outerHTML = "
           u"d.documentElement.outerHTML.replace('since 1952', 'since 1953');");
  Evaluate(main, u"tl.saveDocument(tl.getDocumentDOM())");
  // The callback presses OK in whatever dialog it is given, so it is removed as soon as the save
  // has returned.
  pl::SetDialogAutomation(nullptr);
  EXPECT_TRUE(questions.empty()) << "the pages are known: " << questions.front();
  std::string pages;
  // The rows are joined into one string, so a page is found whatever folder stands before its
  // name.
  for (const std::string& row : listed) pages += row + "|";
  EXPECT_NE(pages.find("wholesale.html"), std::string::npos) << pages;
  EXPECT_NE(pages.find("breads.html"), std::string::npos) << pages;
  EXPECT_EQ(pages.find("about.html"), std::string::npos) << "it uses no template: " << pages;
  CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current();
  ASSERT_NE(dialog, nullptr);
  RunUpdateToTheEnd();
  // The cache is held through the whole update and released only when the walk is over.
  cache->Release();
  for (const char* page : {"wholesale.html", "menu/breads.html"}) {
    EXPECT_NE(OnDisk(page).find("since 1953"), std::string::npos) << page;
  }
  EXPECT_EQ(OnDisk("about.html"), aboutBefore);
  const std::string log = LogOf(dialog);
  EXPECT_NE(log.find("wholesale.html updated"), std::string::npos) << log;
  EXPECT_EQ(log.find("about.html"), std::string::npos) << "only the template's users are walked: " << log;
}

// Checks which kinds each way of opening ticks, then runs one update to its end and stops another.
// No file is changed first: the sample pages already differ from what their template or library
// items give, so the first run has something to update.
TEST_F(TemplateUpdatesProgramTest, UpdatePagesWalksTheSiteWithTheKindsAsked) {
  CorvelDoc* wholesale = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(wholesale, nullptr);
  // The open page and the closed one are expected to end differently, so both files are kept for
  // comparison.
  const std::string wholesaleBefore = OnDisk("wholesale.html");
  const std::string breadsBefore = OnDisk("menu/breads.html");
  Evaluate(wholesale, u"tl.updatePages('library')");
  CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog->m_hWnd, CUpdateSiteDialog::kLibraryItems), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog->m_hWnd, CUpdateSiteDialog::kTemplates), BST_UNCHECKED)
      << "\"library\" ticks only the library items";
  // Closed and pumped to idle so that the page's command below opens a new dialog instead of
  // finding this one.
  CloseUpdatePagesDialog();
  PumpUntilIdle();
  ASSERT_EQ(CUpdateSiteDialog::Current(), nullptr);

  // Update Pages from the page's commands, with the site chosen.
  ASSERT_TRUE(RunDocumentCommand(*wholesale, kCommandUpdateSiteTemplates));
  PumpUntilIdle();
  dialog = CUpdateSiteDialog::Current();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog->m_hWnd, CUpdateSiteDialog::kTemplates), BST_CHECKED);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK))) << "the page's site is chosen";
  SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(IsUpdateRunning());
  // Start only sets the run going; the log and the files are complete after the idle calls made
  // here.
  RunUpdateToTheEnd();
  const std::string log = LogOf(dialog);
  EXPECT_NE(log.find(pl::ToUtf8(LookupNumberedString(10481))), std::string::npos) << log;
  EXPECT_NE(log.find("wholesale.html updated"), std::string::npos) << log;
  EXPECT_TRUE(wholesale->IsModified()) << "the open page is updated in its editor";
  EXPECT_EQ(OnDisk("wholesale.html"), wholesaleBefore) << "and its file is left to the user's save";
  EXPECT_NE(OnDisk("menu/breads.html"), breadsBefore) << "a page not open is rewritten on disk";
  EXPECT_EQ(log.find("about.html"), std::string::npos) << "nothing to update, no line: " << log;

  // A setting changed makes Start available again; Stop ends the run with
  // its summary and leaves Start enabled.
  SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(CUpdateSiteDialog::kLibraryItems, BN_CLICKED), 0);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
  SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_TRUE(IsUpdateRunning());
  // The same button, IDOK, starts a run when none is going and stops the one that is.
  SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(IsUpdateRunning());
  EXPECT_NE(LogOf(dialog).find(pl::ToUtf8(LookupNumberedString(10479))), std::string::npos) << LogOf(dialog);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
  EXPECT_EQ(dlgtest::TextOf(GetDlgItem(dialog->m_hWnd, IDOK)), std::u16string(LookupNumberedString(10490)));

  // The log keeps its end and starts at a line's start.
  CString line(u"0123456789");
  while (line.GetLength() < 400) line += line;
  line += u"\r\n";
  for (int count = 0; count < 200; ++count) dialog->AppendLog(line);
  const std::string trimmed = LogOf(dialog);
  EXPECT_LE(trimmed.size(), 65526U);
  // The lower bound makes sure that trimming drops only the oldest lines and does not empty most
  // of the log.
  EXPECT_GT(trimmed.size(), 50000U);
  EXPECT_EQ(trimmed.substr(0, 10), "0123456789");
}

// The editing view's commands: from the template only, from the library
// items only.
TEST_F(TemplateUpdatesProgramTest, TheViewsCommandsUpdateThePageFromOneKindEach) {
  CorvelDoc* index = OpenBakerySitePage("index.html");
  ASSERT_NE(index, nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  // Only the library item's file changes, so the first command must have no effect and the second
  // must bring in the new hours.
  ChangeOnDisk("Library/hours.lbi", "7.00&nbsp;&ndash;&nbsp;16.00", "7.30&nbsp;&ndash;&nbsp;15.00");
  // Command 32339 updates from the template, 32341 further down from the library items.
  SendMessageW(view->m_hWnd, WM_COMMAND, MAKEWPARAM(32339, 0), 0);
  PumpUntilIdle();
  EXPECT_FALSE(index->IsModified()) << "the page has no template";
  SendMessageW(view->m_hWnd, WM_COMMAND, MAKEWPARAM(32341, 0), 0);
  PumpUntilIdle();
  EXPECT_TRUE(index->IsModified());
  EXPECT_NE(Markup(index).find("7.30&nbsp;&ndash;&nbsp;15.00"), std::string::npos) << Markup(index);
}

// Watches the application's wait cursor setting from within an update: the overridden EndFile
// records it while UpdateFile is still at work.
TEST_F(TemplateUpdatesProgramTest, AFileIsUpdatedWithTheWaitCursorLeftAlone) {
  ASSERT_NE(OpenBakerySitePage("about.html"), nullptr);
  struct Watching : UpdateContext {
    std::vector<BOOL> seen;
    void EndFile(const CString&, int) override { seen.push_back(GetCorvelApp()->suppressWaitCursor); }
  } context;
  // The kinds are shared settings rather than part of the context, so they are set before the file
  // is updated.
  SetUpdateKinds(true, true);
  context.UpdateFile(CString(pl::FromNative(PagePath("site/menu/breads.html"))));
  // A single entry shows two things: the setting was on when the file ended, and EndFile was
  // called exactly once.
  EXPECT_EQ(context.seen, std::vector<BOOL>{TRUE});
  EXPECT_FALSE(GetCorvelApp()->suppressWaitCursor) << "the application's own setting is back";
}

// Inserting a library item: linked, as the item's markup, or refused for
// an item of another site than the page's.
TEST_F(TemplateUpdatesProgramTest, ALibraryItemGoesInLinkedOrAsItsMarkup) {
  // The page starts without this library item, so the counts tell the insertions apart: the item's
  // text goes from 1 to 2 to 3, while the link comment stays at 1 because only the first insertion
  // is linked.
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  // Puts a META element in front of the item's table, so that the test can tell whether it is left
  // out on insertion.
  ChangeOnDisk("Library/hours.lbi", "<table", "<meta http-equiv=\"Content-Type\" content=\"text/html\">\n<table");
  const CString item(pl::FromNative(PagePath("site/Library/hours.lbi")));
  const auto count = [](const std::string& text, const std::string& part) {
    size_t found = 0;
    // Starting the next search one character further finds every occurrence and ends when none is
    // left.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  RunRange selection;
  about->GetSelection(&selection);
  ASSERT_TRUE(GetTemplateNeighbours().insertLibraryItem(about, selection, item));
  std::string markup = Markup(about);
  EXPECT_EQ(count(markup, "<!-- #BeginLibraryItem \"/Library/hours.lbi\" -->"), 1U) << markup;
  EXPECT_EQ(count(markup, "colspan=\"2\">Opening hours"), 1U) << markup;
  EXPECT_EQ(markup.find("content=\"text/html\">"), std::string::npos) << "the item's own META stays out";
  // Read again before each insertion, since the previous one has changed the document and an older
  // range need not fit it any more.
  about->GetSelection(&selection);
  ASSERT_TRUE(InsertLibraryItemAtDocument(*about, selection, item, false));
  markup = Markup(about);
  EXPECT_EQ(count(markup, "colspan=\"2\">Opening hours"), 2U) << markup;
  EXPECT_EQ(count(markup, "#BeginLibraryItem"), 1U) << "not linked: the markup alone";
  // Ctrl held: the markup alone even when linked is asked for.
  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE held[256];
  std::copy(std::begin(keys), std::end(keys), std::begin(held));
  // The high bit of a key's entry means that the key is down. The original array stays untouched
  // for restoring the state.
  held[VK_CONTROL] = 0x80;
  SetKeyboardState(held);
  about->GetSelection(&selection);
  // The result is kept and asserted only after the keyboard state is restored; a failed assertion
  // at this point would leave Ctrl down for the tests that follow.
  const bool inserted = InsertLibraryItemAtDocument(*about, selection, item, true);
  SetKeyboardState(keys);
  ASSERT_TRUE(inserted);
  markup = Markup(about);
  EXPECT_EQ(count(markup, "colspan=\"2\">Opening hours"), 3U) << markup;
  EXPECT_EQ(count(markup, "#BeginLibraryItem"), 1U) << "Ctrl held: the markup alone";

  static std::vector<std::string> messages;
  messages.clear();
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest& request) {
    messages.push_back(pl::ToUtf8(request.text));
    return IDOK;
  });
  about->GetSelection(&selection);
  // The site root passed here is another folder than the one the item lies in, so the insertion is
  // refused with one message.
  EXPECT_FALSE(InsertLibraryItem(CString(pl::FromNative(PagePath("other"))), about, selection, item, true));
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0], pl::ToUtf8(LookupNumberedString(10443)));
  EXPECT_FALSE(InsertLibraryItemAtDocument(*about, selection, CString(pl::FromNative(PagePath("site/none.lbi"))), true))
      << "an item that cannot be read";
  // Neither refused insertion may leave anything behind, so the count is still 3.
  EXPECT_EQ(count(Markup(about), "colspan=\"2\">Opening hours"), 3U);
}

// The panel follows the active page by itself as well: the save's own
// pointing is watched at the panel's slot.
TEST_F(TemplateUpdatesProgramTest, SavingThePagePointsTheStylesPanelAtItsSite) {
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  RunMenuCommandIn(about, u"TLMenu_Window_HTMLStyles");
  PumpUntilIdle();
  ASSERT_NE(GetHStylePaletteFrame(), nullptr);
  // A reference to the program's own slot, so assigning to it redirects the call for the whole
  // program. The original function is kept to be put back and to be called directly below.
  auto& point = GetTemplateUpdateServices().pointStylesPanelAtSite;
  const auto program = point;
  ASSERT_NE(program, nullptr);
  static std::vector<std::string> pointed;
  pointed.clear();
  point = [](const CString& url) { pointed.push_back(pl::ToUtf8(url.View())); };
  Evaluate(about,
           u"var d = tl.getDocumentDOM(); d.documentElement.outerHTML = "
           u"d.documentElement.outerHTML.replace('harbour master', 'harbour mistress'); tl.saveDocument(d);");
  // Put back before the assertions, because a failed one leaves the test at once and the recorder
  // would stay in the slot.
  point = program;
  // One save must point the panel exactly once, at the root of the saved page's site.
  ASSERT_EQ(pointed.size(), 1U);
  EXPECT_EQ(pointed[0], pl::ToUtf8(about->GetSiteRootURL().View()));
  // The panel's site is emptied first, so a folder found afterwards can only come from the direct
  // call.
  GetHStylePaletteFrame()->SetSiteURL(CString());
  program(about->GetSiteRootURL());
  EXPECT_FALSE(GetHStylePaletteFrame()->SiteFolder().IsEmpty()) << "the program's slot tells the panel";
}

// The site list changed while the dialog is open: it offers the new site at
// once, and the styles panel follows the active page's site.
TEST_F(TemplateUpdatesProgramTest, TheDialogOffersASiteAddedWhileItIsOpen) {
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  Evaluate(about, u"tl.updatePages('template')");
  CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current();
  ASSERT_NE(dialog, nullptr);
  const HWND items = GetDlgItem(dialog->m_hWnd, CUpdateSiteDialog::kItems);
  // Reads the site names from the combo box itself, in its order, so the checks see what the user
  // is offered.
  const auto offered = [items] {
    std::vector<std::string> names;
    const auto count = static_cast<int>(SendMessageW(items, CB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      char16_t name[260] = {};
      SendMessageW(items, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
      names.push_back(pl::ToUtf8(name));
    }
    return names;
  };
  ASSERT_EQ(offered(), std::vector<std::string>{"Bakery"});
  fs::create_directories(PagePath("orchard"));
  CSiteInfo orchard;
  orchard.m_SiteName = u"Orchard";
  // The site's folder is given with its closing backslash.
  orchard.m_LocalDirectory = CString(pl::FromNative(PagePath("orchard"))) + u"\\";
  CSites::Get().Add(std::move(orchard));
  auto& point = GetTemplateUpdateServices().pointStylesPanelAtSite;
  const auto program = point;
  static std::vector<std::string> pointed;
  pointed.clear();
  // Set only around the change of the site list, so that the one recorded call comes from
  // OnSitesChanged.
  point = [](const CString& url) { pointed.push_back(pl::ToUtf8(url.View())); };
  CSites::Get().OnSitesChanged(false);
  point = program;
  EXPECT_EQ(offered(), (std::vector<std::string>{"Bakery", "Orchard"}));
  // The new site is added behind the chosen one, and filling the list again must not move the
  // selection off row 0.
  EXPECT_EQ(SendMessageW(items, CB_GETCURSEL, 0, 0), 0) << "the chosen site stays chosen";
  ASSERT_EQ(pointed.size(), 1U);
  EXPECT_EQ(pointed[0], pl::ToUtf8(about->GetSiteRootURL().View()));
}

// While the dialog updates pages, the end of the session asks first and No
// keeps the program; the last page's close takes the dialog with it.
TEST_F(TemplateUpdatesProgramTest, EndingTheSessionWhilePagesAreUpdatedAsksFirst) {
  CorvelDoc* wholesale = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(wholesale, nullptr);
  ASSERT_TRUE(RunDocumentCommand(*wholesale, kCommandUpdateSiteTemplates));
  PumpUntilIdle();
  CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current();
  ASSERT_NE(dialog, nullptr);
  FrameManagerNeighbours& neighbours = app_->GetFrameManager()->Neighbours();
  EXPECT_FALSE(neighbours.UpdateDialogHasWork());
  SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_TRUE(IsUpdateRunning());
  EXPECT_TRUE(neighbours.UpdateDialogHasWork());
  static std::vector<std::u16string> asked;
  asked.clear();
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest& request) {
    asked.push_back(request.text);
    // No refuses the end of the session, so OnQueryEndSession must return false and the run must
    // go on.
    return IDNO;
  });
  auto* frame = dynamic_cast<CZCorvelFrame*>(GetActiveCorvelView()->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->OnQueryEndSession());
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), std::u16string(LookupNumberedString(2120)));
  EXPECT_TRUE(IsUpdateRunning()) << "the update goes on";
  RunUpdateToTheEnd();
  EXPECT_FALSE(neighbours.UpdateDialogHasWork());
  // Called only after the run is over, when the dialog has no work left and can go without a
  // question.
  neighbours.CloseUpdateDialog();
  EXPECT_EQ(CUpdateSiteDialog::Current(), nullptr);
  // The run updates an open page in its editor and leaves its file alone, so the page can be
  // modified here. Clearing the flag leaves no unsaved change for the teardown to deal with.
  wholesale->SetModifiedFlag(FALSE);
}

}  // namespace template_updates_program_test
