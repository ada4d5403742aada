// The small page dialogs in the running program: List Properties turns a
// bulleted list into a numbered one in one undo step, the spelling check
// asks through the program's own spelling dialog, the tracing image is
// moved by the arrow keys and put back by Cancel, a script's prompt and the
// command list editor answer through their dialogs.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/small/command_list_files.h"
#include "dialogs/small/edit_commands_dialog.h"
#include "dialogs/small/spelling_dialog.h"
#include "dialogs/small/spelling_prompt.h"
#include "dialogs/small/tracing_adjust_dialog.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/tracing/tracing_image.h"
#include "foundation/config/config_file_ops.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace small_page_dialogs_program_test {

constexpr UINT kUndo = 57643;
constexpr UINT kAdjustTracingImage = 32096;

// Fixture for tests that run menu commands inside the running program, by script or by command
// message, answer the dialog from an automation callback, and then judge the page by the source it
// writes.
class SmallPageDialogsProgramTest : public RunningProgramTest {
 protected:
  // Puts two command pages into the configuration, which the command list editor later has to show
  // as "Stamp" and "Tidy Up".
  void AdjustConfiguration(const std::filesystem::path& folder) override {
    std::filesystem::create_directories(folder / "Commands");
    for (const char* name : {"Tidy Up", "Stamp"})
      std::ofstream(folder / "Commands" / (std::string(name) + ".htm")) << "<html><body></body></html>";
  }

  // Runs the script with the active page as its document and lets the program go idle before
  // returning, so callers may check the page at once. The evaluation's own status is not looked
  // at; tests judge by the page or the returned text.
  std::string Evaluate(const char16_t* script) {
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, script, u"dialogs.js", CString(), 1, u"test", &result, 0, true, true, true,
                         true, 0, false);
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
  // The body's markup without the line breaks and indents of the writer.
  std::string Body() {
    CString text;
    EXPECT_TRUE(GetActiveCorvelView()->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    // The search for '>' starts at "<body", so attributes on the tag are skipped and the text
    // begins right behind it.
    const size_t start = source.find('>', source.find("<body")) + 1;
    std::string body;
    bool lineStart = false;
    for (const char c : source.substr(start, source.find("</body>") - start)) {
      if (c == '\n' || c == '\r') {
        lineStart = true;
        continue;
      }
      // Spaces are dropped only between a line break and the next other character: a break and two
      // spaces before "<li>" vanish, while the space in "Our recieve" stays.
      if (lineStart && c == ' ') continue;
      lineStart = false;
      body += c;
    }
    return body;
  }
  std::string BodyTag() {
    CString text;
    EXPECT_TRUE(GetActiveCorvelView()->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    const size_t start = source.find("<body");
    // The closing '>' is left out, so the result holds just the tag's name and attributes.
    return source.substr(start, source.find('>', start) - start);
  }
  // A caret in the first text run that holds the text.
  void CaretIn(const char16_t* text) {
    ::Run* found = FindTextRun(GetActiveCorvelView()->GetCorvelDocument()->GetBodyRun(), text);
    // A fatal assertion leaves only this helper, so the test itself goes on without a caret.
    ASSERT_NE(found, nullptr);
    RunRange range;
    // Both ends name the same place in the run, which makes the range a caret.
    range.Set(found, 1, found, 1, 2);
    ASSERT_EQ(GetActiveCorvelView()->SelectRange(false, 0, range, true, false), CorvelView::kSelected);
  }
  // Searches depth first in document order and wants the run's whole text to be equal, not just to
  // contain the words. Null means no run matched.
  static ::Run* FindTextRun(::Run* under, const char16_t* text) {
    for (::Run* child = under->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsText()) {
        CString found;
        child->GetText(found);
        if (found == text) return child;
      }
      if (child->IsContainer())
        if (::Run* deeper = FindTextRun(child, text)) return deeper;
    }
    return nullptr;
  }
  static void Notify(HWND dialog, int id, WORD code) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  }
};

TEST_F(SmallPageDialogsProgramTest, ListPropertiesTurnABulletedListIntoANumberedOneStartingAtThreeInOneUndoStep) {
  CZCorvelFrame* frame = OpenPage("list.html",
                                  "<html><head><title>t</title></head><body><ul type=\"disc\"><li>one</li>"
                                  "<li>two</li></ul></body></html>");
  ASSERT_NE(frame, nullptr);
  CaretIn(u"one");
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  // Taken after the caret is placed, so that whatever the selection does to the history is not
  // counted.
  const int undoSteps = page->GetHistory().UndoCount();
  bool asked = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    asked = true;
    // 10201 is the dialog's kind box and 10202 its start count.
    const HWND kinds = ::GetDlgItem(dialog, 10201);
    for (LRESULT index = 0; index < ::SendMessageW(kinds, CB_GETCOUNT, 0, 0); ++index)
      if (::SendMessageW(kinds, CB_GETITEMDATA, index, 0) == TAG_OL) ::SendMessageW(kinds, CB_SETCURSEL, index, 0);
    // The kind has to change before the count is typed, because a change of kind drops the counts
    // already there.
    Notify(dialog, 10201, CBN_SELCHANGE);
    ::SetDlgItemTextW(dialog, 10202, u"3");
    Notify(dialog, IDOK, BN_CLICKED);
  });
  Evaluate(u"tl.doMenuCommand('TLMenu_Format_List_Properties')");
  pl::SetDialogAutomation(nullptr);
  ASSERT_TRUE(asked) << messages_;
  EXPECT_EQ(Body(), "<ol start=\"3\"><li>one</li><li>two</li></ol>");
  // The new tag, the dropped type and the added start must share one step, so that the single undo
  // below restores the bulleted list completely.
  EXPECT_EQ(page->GetHistory().UndoCount(), undoSteps + 1);
  frame->SendMessage(WM_COMMAND, kUndo, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(), "<ul type=\"disc\"><li>one</li><li>two</li></ul>");
}

TEST_F(SmallPageDialogsProgramTest, CheckSpellingAsksAboutAMisspeltWordThroughTheProgramsDialog) {
  ASSERT_NE(OpenPage("spell.html", "<html><head><title>t</title></head><body><p>Our recieve list.</p></body></html>"),
            nullptr);
  CaretIn(u"Our recieve list.");
  std::u16string word, suggestion;
  bool recognised = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    word = dlgtest::TextOf(::GetDlgItem(dialog, CorvelSpellingDialog::kWord));
    suggestion = dlgtest::TextOf(::GetDlgItem(dialog, CorvelSpellingDialog::kReplacement));
    // Asks through the view's service table, so this also shows that the program has plugged its
    // own test for the dialog in there.
    recognised = GetViewShellServices().isSpellingDialog(CWnd::FromHandle(dialog));
    // Nothing is typed, so Change takes the suggestion already in the box, and "recieve" becomes
    // "receive" in the page.
    Notify(dialog, CorvelSpellingDialog::kChange, BN_CLICKED);
  });
  Evaluate(u"tl.doMenuCommand('TLMenu_Text_CheckSpelling')");
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(word, u"recieve") << messages_;
  EXPECT_EQ(suggestion, u"receive");
  EXPECT_TRUE(recognised);
  EXPECT_EQ(Body(), "<p>Our receive list.</p>");
}

TEST_F(SmallPageDialogsProgramTest, AdjustPositionMovesTheTracingImageAndCancelPutsItBackUnwritten) {
  // The page names its picture by a relative path, so a real file is written beside it.
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString(PagePath("mock.png")), "PNG"));
  CZCorvelFrame* frame = OpenPage("traced.html",
                                  "<html><head><title>t</title></head><body tracingsrc=\"mock.png"
                                  "\" tracingx=\"20\" tracingy=\"30\"><p>text</p></body></html>");
  ASSERT_NE(frame, nullptr);
  CorvelView* view = GetActiveCorvelView();
  // The page's tracing image object holds the place whether or not its
  // picture has been read yet.
  ASSERT_NE(view->GetTracingImage(), nullptr);
  // One pass through the dialog, closed by OK or Cancel. Right with Shift held moves x by 5, from
  // 20 to 25; Down without it moves y by 1, from 30 to 31.
  const auto run = [&](bool ok) {
    std::u16string shownX;
    POINT live{};
    pl::SetDialogAutomation([&](HWND dialog) {
      const HWND x = ::GetDlgItem(dialog, AdjustDialog::kX);
      ::SetFocus(x);
      // Keys as the program's message loop offers them, Shift held for the
      // first.
      QWidget* keys = dlgtest::KeyTarget(x);
      dlgtest::SendKey(keys, QEvent::KeyPress, VK_SHIFT, Qt::ShiftModifier);
      MSG key{x, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
      // The key goes through the application's message translation, and a true result means it was
      // taken there as a move rather than passed on to the edit box.
      EXPECT_TRUE(app_->PreTranslateMessage(&key));
      dlgtest::SendKey(keys, QEvent::KeyRelease, VK_SHIFT);
      key.wParam = VK_DOWN;
      EXPECT_TRUE(app_->PreTranslateMessage(&key));
      shownX = dlgtest::TextOf(x);
      // Read before the dialog closes, because the image must follow the keys live and not wait
      // for OK.
      view->GetTracingImage()->GetPosition(&live);
      Notify(dialog, ok ? IDOK : IDCANCEL, BN_CLICKED);
    });
    view->SendMessage(WM_COMMAND, kAdjustTracingImage, 0);
    PumpUntilIdle();
    pl::SetDialogAutomation(nullptr);
    EXPECT_EQ(shownX, u"25");
    EXPECT_EQ(live.x, 25);
    EXPECT_EQ(live.y, 31);
  };
  // Cancel goes first: the second pass expects 25 and 31 again, which it can only reach if the
  // image really went back to 20 and 30.
  run(false);
  POINT at{};
  view->GetTracingImage()->GetPosition(&at);
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 30);
  // The markup is checked apart from the image, since Cancel must leave the page's attributes
  // alone too.
  EXPECT_NE(BodyTag().find("tracingx=\"20\""), std::string::npos) << BodyTag();
  run(true);
  EXPECT_NE(BodyTag().find("tracingx=\"25\""), std::string::npos) << BodyTag();
  EXPECT_NE(BodyTag().find("tracingy=\"31\""), std::string::npos) << BodyTag();

  // An emptied X falls back to the page's origin.
  pl::SetDialogAutomation([&](HWND dialog) {
    ::SetDlgItemTextW(dialog, AdjustDialog::kX, u"");
    // Only X was emptied, so y has to keep the 31 written by the pass before.
    Notify(dialog, IDOK, BN_CLICKED);
  });
  view->SendMessage(WM_COMMAND, kAdjustTracingImage, 0);
  PumpUntilIdle();
  pl::SetDialogAutomation(nullptr);
  const int originX = view->GetTracingImage()->GetDefaultPosition().x;
  // If the origin happened to be 25, the check below would pass even with nothing written, so that
  // case is ruled out first.
  ASSERT_NE(originX, 25);
  EXPECT_NE(BodyTag().find("tracingx=\"" + std::to_string(originX) + "\""), std::string::npos) << BodyTag();
  EXPECT_NE(BodyTag().find("tracingy=\"31\""), std::string::npos) << BodyTag();
}

TEST_F(SmallPageDialogsProgramTest, TheCommandListEditorRenamesACommandsPageAndAScriptPromptAnswers) {
  ASSERT_NE(OpenPage("any.html", "<html><head><title>t</title></head><body><p>x</p></body></html>"), nullptr);
  std::vector<std::u16string> listed;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The in-place editing below needs the control's own class, not just a window, hence the cast.
    auto* list = dynamic_cast<CEditListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, EditCommands::kList)));
    ASSERT_NE(list, nullptr);
    // The names are gathered before any row is edited, so the list compared later is the one the
    // dialog opened with.
    for (int row = 0; row < list->GetItemCount(); ++row) listed.emplace_back(list->GetItemText(row, 0).View());
    for (int row = 0; row < list->GetItemCount(); ++row) {
      if (list->GetItemText(row, 0) != u"Stamp") continue;
      list->BeginEdit(row, 0, TRUE, TRUE);
      list->GetEditControl()->SetWindowText(u"Date Stamp");
      // Ending the edit is what commits the new name.
      list->EndEdit(TRUE, TRUE);
    }
    // The dialog is left by Cancel, yet the files checked below carry the new name: a rename takes
    // effect when the row's edit ends, not when the dialog closes.
    Notify(dialog, IDCANCEL, BN_CLICKED);
  });
  Evaluate(u"tl.doMenuCommand('TLMenu_Format_EditCommandList')");
  pl::SetDialogAutomation(nullptr);
  // Sorted because the order of the rows is not what is being tested.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"Stamp", u"Tidy Up"})) << messages_;
  EXPECT_TRUE(ConfigurationFileExists(UserCommandPath(u"Date Stamp")));
  EXPECT_FALSE(ConfigurationFileExists(UserCommandPath(u"Stamp")));

  pl::SetDialogAutomation([&](HWND dialog) {
    ::SetDlgItemTextW(dialog, 10799, u"typed");
    Notify(dialog, IDOK, BN_CLICKED);
  });
  // The typed text replaces the offered default 'none' and comes back as the value of the script.
  EXPECT_EQ(Evaluate(u"prompt('Your name?', 'none')"), "typed");
}

}  // namespace small_page_dialogs_program_test
