// The editing view's formatting and table commands in the running program:
// the application started as the program starts it, with the program's
// services, on the offscreen platform; a page opened and its text selected,
// the commands sent to the document window as its menus send them, and the
// dialogs they open answered as a user would.
#include "shell/program/wiring/engine_view_wiring.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/small/value_dialog.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/color_font_dialogs.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/roles/role_settings.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/dialogs/editors/add_rows_columns_dialog.h"
#include "styles-ui/picker/color_picker.h"
#include "testing/running_program.h"

namespace engine_view_wiring_test {

// Command ids that the tests send to the frame with WM_COMMAND or ask about through CCmdUI.
constexpr UINT kBold = 30000;
constexpr UINT kTextColour = 30278;
constexpr UINT kOtherTarget = 21899;
constexpr UINT kApplyNoClass = 32021;
constexpr UINT kListItemProperties = 32151;
constexpr UINT kInsertRowsOrColumns = 32382;

// A test opens a page, selects text, sends a command and compares the body's source afterwards.
// The answer to a dialog must be set before the command, because Command returns only once the
// message has been handled.
class EditingCommandsProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // One test installs a role of its own; without this reset later tests would write fonts by
    // that role.
    GetRoleSettingsNeighbours().currentGroupSettings = nullptr;
    RunningProgramTest::TearDown();
  }

  // Wraps the body in a minimal page and keeps the frame for Command and Enabled. Null means the
  // page did not open, so tests assert the view before they use it.
  CorvelView* Open(const std::string& body) {
    frame_ = OpenPage("page.html", "<html><head><title>t</title></head><body>" + body + "</body></html>");
    return frame_ ? GetActiveCorvelView() : nullptr;
  }

  // Characters [from, to) of the text run that starts with prefix.
  static bool Select(CorvelView* view, const std::u16string& prefix, int from, int to) {
    ::Run* text = FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), prefix);
    // False if no text run starts with the prefix. Equal offsets give a caret: 2 and 2 in "cell"
    // put it after "ce".
    return text && view->SelectRunRange(RunRange({text, from}, {text, to}, 2));
  }

  void Command(UINT id) {
    frame_->SendMessage(WM_COMMAND, id, 0);
    // Lets work that the command posted finish before the test looks at the page.
    PumpUntilIdle();
  }
  bool Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // TRUE makes a command without a handler come out disabled, so an enabled one also shows that
    // something takes it.
    ui.DoUpdate(frame_, TRUE);
    return ui.m_bEnabled;
  }

  static std::string Body(CorvelView* view) {
    CString text;
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    // 6 is the length of the opening body tag, which must therefore be written without attributes,
    // as Open writes it.
    const size_t start = source.find("<body>") + 6;
    return source.substr(start, source.find("</body>") - start);
  }

  // The colour picker, when it comes, opens the system colour dialog, which
  // is answered with the colour.
  static void ChooseColour(int red, int green, int blue, int* shown) {
    // The same function answers both dialogs in turn and tells them apart by the picker's button
    // for the system dialog. The colour is captured by value because the function runs after
    // ChooseColour has returned; the counter behind shown must still exist then.
    pl::SetDialogAutomation([=](HWND dialog) {
      if (const HWND system = ::GetDlgItem(dialog, CColorPicker::kSystemDialogButton)) {
        // Counted for the picker only, so one command adds 1 although two dialogs open. The sleep
        // below outlasts kOpeningClickTime, so the click comes after that time has passed.
        ++*shown;
        ::Sleep(CColorPicker::kOpeningClickTime + 20);
        RECT button;
        ::GetWindowRect(system, &button);
        // Two pixels inside the button's corner, turned into the dialog's coordinates because the
        // mouse message goes to the dialog and not to the button.
        POINT at{button.left + 2, button.top + 2};
        ::ScreenToClient(dialog, &at);
        ::SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        return;
      }
      ::SetDlgItemTextW(dialog, kColorRedBox, pl::FromUtf8(std::to_string(red)).c_str());
      ::SetDlgItemTextW(dialog, kColorGreenBox, pl::FromUtf8(std::to_string(green)).c_str());
      ::SetDlgItemTextW(dialog, kColorBlueBox, pl::FromUtf8(std::to_string(blue)).c_str());
      ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
  }

  CZCorvelFrame* frame_ = nullptr;
};

// Outlives the test body, since the installed settings function returns its address until TearDown
// removes that function.
RoleSettings g_role;

TEST_F(EditingCommandsProgramTest, TextColourAppliesTheChosenColourAsTheRoleWritesFonts) {
  CorvelView* view = Open("<p>Start here</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"Start", 0, 5));
  int shown = 0;
  // The first round cancels the picker, which must open once and leave the source as it was.
  pl::SetDialogAutomation([&](HWND dialog) {
    ++shown;
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const std::string before = Body(view);
  Command(kTextColour);
  EXPECT_EQ(shown, 1) << "the colour picker opened";
  EXPECT_EQ(Body(view), before) << "cancelled: nothing changes";

  ChooseColour(255, 0, 0, &shown);
  Command(kTextColour);
  EXPECT_EQ(shown, 2);
  EXPECT_NE(Body(view).find("<span style=\"color: #FF0000\">Start</span>"), std::string::npos)
      << "no role: the colour is written as CSS\n"
      << Body(view);

  // A role that writes font tags (the site's role settings as their reader
  // gives them).
  g_role.fontUseCss = false;
  GetRoleSettingsNeighbours().currentGroupSettings = [] { return &g_role; };
  // Colouring "Start" has split the text, so the rest is a run of its own that begins with the
  // space. Offsets 1 to 5 leave the space out and cover "here".
  ASSERT_TRUE(Select(view, u" here", 1, 5));
  ChooseColour(0, 128, 0, &shown);
  Command(kTextColour);
  // Green 128 is 80 in hexadecimal, hence 008000; with the role's fontUseCss false the same
  // command now writes a font tag.
  EXPECT_NE(Body(view).find("<font color=\"#008000\">here</font>"), std::string::npos) << Body(view);
}

TEST_F(EditingCommandsProgramTest, OtherTargetAsksForTheTargetAndSetsIt) {
  CorvelView* view = Open("<p><a href=\"x.html\" target=\"main\">link</a> text</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"link", 0, 4));
  std::u16string offered;
  // The first round only reads what the dialog offers and cancels, which shows the prefilled value
  // and that cancelling changes nothing.
  pl::SetDialogAutomation([&](HWND dialog) {
    char16_t text[64] = {};
    ::GetDlgItemTextW(dialog, DialogEditValue::kValue, text, 64);
    offered = text;
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const std::string before = Body(view);
  Command(kOtherTarget);
  EXPECT_EQ(offered, u"main") << "the dialog starts from the link's target";
  EXPECT_EQ(Body(view), before);

  pl::SetDialogAutomation([](HWND dialog) {
    ::SetDlgItemTextW(dialog, DialogEditValue::kValue, u"_blank");
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // The selection from the start of the test still stands, so the same link is changed.
  Command(kOtherTarget);
  EXPECT_NE(Body(view).find("target=\"_blank\""), std::string::npos) << Body(view);
  EXPECT_EQ(messages_, "");
}

TEST_F(EditingCommandsProgramTest, InsertRowsOrColumnsInsertsWhatTheDialogSays) {
  CorvelView* view = Open("<table><tr><td>cell</td></tr></table>");
  ASSERT_NE(view, nullptr);
  // A caret in the cell is enough for the command; nothing needs to be selected.
  ASSERT_TRUE(Select(view, u"cell", 2, 2));
  ASSERT_TRUE(Enabled(kInsertRowsOrColumns));
  pl::SetDialogAutomation([](HWND dialog) {
    ::CheckRadioButton(dialog, CorvelDialogAddRowsColumns::kRows, CorvelDialogAddRowsColumns::kColumns,
                       CorvelDialogAddRowsColumns::kColumns);
    ::SetDlgItemTextW(dialog, CorvelDialogAddRowsColumns::kCount, u"2");
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(kInsertRowsOrColumns);
  const std::string body = Body(view);
  size_t cells = 0;
  for (size_t at = body.find("<td"); at != std::string::npos; at = body.find("<td", at + 1)) ++cells;
  // One cell and two new columns make three. Two new rows would also make three cells, so the
  // check for a single row below is what tells the two apart.
  EXPECT_EQ(cells, 3u) << body;
  // The inner search finds the first row tag, and the outer one starts just past it, so any hit is
  // a second row.
  EXPECT_EQ(body.find("<tr", body.find("<tr") + 1), std::string::npos) << "still one row\n" << body;
}

TEST_F(EditingCommandsProgramTest, TheStylesPanelTakesClassCommandsAndListItemPropertiesHasItsDialog) {
  CorvelView* view = Open("<p><b>bold</b> rest</p><ul><li>item</li></ul>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"bold", 0, 4));
  ASSERT_TRUE(Enabled(kBold));
  Command(kBold);
  // The page's bold came from a tag, so switching it off must remove that tag and not just add a
  // style over it.
  EXPECT_EQ(Body(view).find("<b>"), std::string::npos) << "the tag itself comes off";
  EXPECT_TRUE(Enabled(kApplyNoClass)) << "the styles panel is installed";
  // A caret inside the item is enough to enable its properties command.
  ASSERT_TRUE(Select(view, u"item", 1, 1));
  EXPECT_TRUE(Enabled(kListItemProperties)) << "the list properties dialog is installed";
}

}  // namespace engine_view_wiring_test
