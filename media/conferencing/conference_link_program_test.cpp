// Insert > Web Conference Link... in the running program against the
// loopback conferencing server: the settings typed into the program's
// dialog, a shortcut folder opened in the item chooser, a meeting chosen,
// and its link in the page; the settings reach the user's profile.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "images/chooser/web_item_selector_dialog.h"
#include "media/conferencing/ambrel_item_list.h"
#include "media/conferencing/ambrel_settings_dlg.h"
#include "media/conferencing/testing/ambrel_test_server.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace conference_link_program_test {

using ambrel_testing::AmbrelTestServer;
using ambrel_testing::Reply;
using ambrel_testing::Results;

class ConferenceLinkProgramTest : public RunningProgramTest {
 protected:
  // The connection settings are one object reached by reference that outlives a test, so they go
  // back to their defaults for the next one.
  void TearDown() override {
    RunningProgramTest::TearDown();
    GetAmbrelConnectionSettings() = AmbrelConnectionSettings();
  }

  // Walks the tree depth first in document order and returns the first text run that holds chars
  // within itself; words split over two runs are not found. A null top gives null.
  static ::Run* FindText(::Run* top, std::u16string_view chars) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      if (run->IsText() &&
          std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos)
        return run;
      if (::Run* found = FindText(run, chars)) return found;
    }
    return nullptr;
  }
  // Rows count from 0. The dialog hears of the new selection through a second message shaped like
  // the tree's own notification, with id and code in wParam and the window in lParam; the pump
  // then handles what is pending before the caller goes on.
  static void SelectRow(HWND dialog, int row) {
    const HWND tree = GetDlgItem(dialog, WebItemSelectorDialog::kItemTree);
    SendMessageW(tree, kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(WebItemSelectorDialog::kItemTree, kTreeKitSelectionChanged),
                 reinterpret_cast<LPARAM>(tree));
    dlgtest::Pump(dialog);
  }
};

TEST_F(ConferenceLinkProgramTest, AMeetingChosenOnTheServerIsLinkedIntoThePage) {
  AmbrelTestServer server;
  // Replies are keyed by action, followed by the id where one is asked for: sco-contents 10 lists
  // the folder, and meeting 21 gets its url-path only from sco-info 21.
  server.Script({{"common-info", {Reply{Results("ok", "<common><version>ambrel_500_r1</version></common>")}}},
                 {"login", {Reply{Results("ok"), 200, {{"Set-Cookie", "AMBRELSESSION=prog1; path=/"}}}}},
                 {"sco-shortcuts",
                  {Reply{Results("ok",
                                 "<shortcuts><sco sco-id=\"10\" type=\"my-meetings\"></sco>"
                                 "<sco sco-id=\"11\" type=\"content\"></sco></shortcuts>")}}},
                 {"sco-contents 10",
                  {Reply{Results("ok",
                                 "<scos><sco sco-id=\"20\" type=\"folder\"><name>Archive</name></sco>"
                                 "<sco sco-id=\"21\" type=\"meeting\"><name>Kickoff</name></sco></scos>")}}},
                 {"sco-info 21",
                  {Reply{Results("ok",
                                 "<sco sco-id=\"21\" type=\"meeting\"><url-path>/kickoff/</url-path>"
                                 "<description>Start</description></sco>")}}}});
  ASSERT_TRUE(OpenPage("notes.html", "<html><body><p>Notes</p></body></html>"));
  CorvelView* view = GetActiveCorvelView();
  CorvelDoc* page = view->GetCorvelDocument();
  // The caret after "Notes", where the user left it.
  ::Run* notes = FindText(page->GetRootRun(), u"Notes");
  ASSERT_NE(notes, nullptr);
  // Both ends at offset 5, the length of "Notes", make an empty range, which is a caret behind the
  // last letter.
  ASSERT_EQ(view->SelectRange(false, 0, RunRange({notes, 5}, {notes, 5}, 1), false, false), CorvelView::kSelected);
  PumpUntilIdle();
  int settingsShown = 0;
  int choosersShown = 0;
  // Installed before the command runs, since its dialogs come up while it is under way. The
  // window's class tells which dialog is asking.
  pl::SetDialogAutomation([&](HWND hwnd) {
    CWnd* window = CWnd::FromHandle(hwnd);
    if (dynamic_cast<AmbrelSettingsDlg*>(window)) {
      ++settingsShown;
      SetDlgItemTextW(hwnd, AmbrelSettingsDlg::kServerURLId, pl::FromUtf8(server.address("/portal/")).c_str());
      SetDlgItemTextW(hwnd, AmbrelSettingsDlg::kLoginId, u"ann");
      SetDlgItemTextW(hwnd, AmbrelSettingsDlg::kPasswordId, u"secret");
      SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    } else if (dynamic_cast<WebItemSelectorDialog*>(window)) {
      ++choosersShown;
      // "My Meetings" opened, then "Kickoff" (after the folder) chosen.
      SelectRow(hwnd, 0);
      // OK on a folder opens it in the same chooser, so one chooser takes two OKs and
      // choosersShown still ends at 1.
      SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
      dlgtest::Pump(hwnd);
      SelectRow(hwnd, 1);
      SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    } else {
      // Other dialogs are cancelled so that none is left waiting for a user.
      SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    }
  });
  SetJSCurrentDocument(page);
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, page, u"tl.doMenuCommand('TLMenu_Insert_ConferenceLink')", u"menu.js",
                                 CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
            0)
      << messages_;
  PumpUntilIdle();
  EXPECT_EQ(settingsShown, 1);
  EXPECT_EQ(choosersShown, 1);
  // The login goes over plain http, so the warning must have been raised on the way.
  EXPECT_NE(messages_.find("does not encrypt"), std::string::npos) << messages_;
  CString source;
  ASSERT_TRUE(page->WriteSource(source));
  // The link's address and its text are the same: the server's address with the meeting's
  // url-path, not the /portal/ that was typed.
  const std::string link = "<a href=\"" + server.address("/kickoff/") + "\">" + server.address("/kickoff/") + "</a>";
  EXPECT_NE(pl::ToUtf8(std::u16string_view(source.GetString())).find(link), std::string::npos)
      << pl::ToUtf8(std::u16string_view(source.GetString())) << messages_;
  // Index 1, because common-info is asked before the login.
  EXPECT_EQ(server.Actions().at(1), "login");
  // The profile keeps the address as typed, /portal/ included.
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Ambrel Connection", u"Ambrel URL", u""),
            CString(pl::FromUtf8(server.address("/portal/"))));
}

}  // namespace conference_link_program_test
