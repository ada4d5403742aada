// The pages-to-update question on a real window with the program's
// resources: the pages listed as given, the title and prompt by what was
// saved, and OK or Cancel as the answer.
#include "templates/update/repelem_update_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commctrl/list_view_rows.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/paint/move_size.h"
#include "shell/dialogs/testing/program_dialog_test.h"

// Named: the tests of the folder share unity batches.
namespace repelem_update_dialog_test {

// Both tests drive a modal dialog from inside its own loop: an automation callback reads the
// controls, then sends the command that ends DoModal. Whatever is checked afterwards has to be
// copied out in the callback.
class RepelemUpdateDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"RepelemUpdate", {"shell.xml"});
  }
  void TearDown() override {
    // Removes the callback before the base class tears down, so it cannot act on a later test's
    // dialog.
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }

  // Holds copies of the texts, since the controls no longer exist once DoModal has returned.
  struct Seen {
    std::u16string title;
    std::u16string prompt;
    std::vector<std::u16string> rows;
  };

  // Runs the dialog, reads what it shows and presses the button.
  static INT_PTR Ask(const std::vector<CString>& paths, bool library, bool templates, int button, Seen& seen) {
    // The callback captures nothing, so it reaches its target and the button to press through
    // static variables, which are set anew on each call.
    static Seen* current = nullptr;
    static int press = 0;
    current = &seen;
    press = button;
    pl::SetDialogAutomation([](HWND dialog) {
      current->title = dlgtest::TextOf(dialog);
      current->prompt = dlgtest::TextOf(GetDlgItem(dialog, RepelemUpdateDialog::kPrompt));
      const HWND list = GetDlgItem(dialog, RepelemUpdateDialog::kPages);
      current->rows = pl::ListViewRowTexts(list);
      // Sent last, because this command closes the dialog the lines above read from.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), 0);
    });
    RepelemUpdateDialog dialog(paths, library, templates);
    return dialog.DoModal();
  }
};

TEST_F(RepelemUpdateDialogTest, ListsThePagesAndAsksByWhatWasSaved) {
  const std::vector<CString> paths{u"C:\\site\\a.html", u"C:\\site\\news\\b.html"};
  // The last row fixes the fallback: with neither kind saved, the library item texts are expected.
  const struct {
    bool library;
    bool templates;
    int title;
    int prompt;
  } cases[] = {
      {true, true, 10484, 10483},
      {true, false, 10486, 10485},
      {false, true, 10493, 10492},
      {false, false, 10486, 10485},
  };
  for (const auto& c : cases) {
    Seen seen;
    EXPECT_EQ(Ask(paths, c.library, c.templates, IDOK, seen), IDOK);
    EXPECT_EQ(seen.title, std::u16string(LookupNumberedString(c.title)));
    EXPECT_EQ(seen.prompt, std::u16string(LookupNumberedString(c.prompt)));
    EXPECT_EQ(seen.rows, (std::vector<std::u16string>{u"C:\\site\\a.html", u"C:\\site\\news\\b.html"}));
  }
  // Cancel must come back as its own result, not just as something other than OK.
  Seen declined;
  EXPECT_EQ(Ask(paths, false, true, IDCANCEL, declined), IDCANCEL);
}

// One snapshot of the dialog: the window in screen coordinates, the rest in client coordinates.
struct Layout {
  RECT client, prompt, pages, ok, cancel, window;
};

RECT ClientPlace(HWND dialog, int id) {
  RECT place{};
  GetWindowRect(GetDlgItem(dialog, id), &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

TEST_F(RepelemUpdateDialogTest, TheListWidensWithTheWindowWhichCannotBeMadeSmallerThanItsLeast) {
  // Static so that the callback, which has no captures, can fill them for the checks after
  // DoModal.
  static Layout wide{};
  static Layout dragged{};
  pl::SetDialogAutomation([](HWND dialog) {
    // MoveWindow delivers the size message before it returns, so the controls are already laid out
    // when they are read.
    MoveWindow(dialog, 0, 0, 640, 480, TRUE);
    const auto read = [dialog](Layout& layout) {
      GetClientRect(dialog, &layout.client);
      GetWindowRect(dialog, &layout.window);
      layout.prompt = ClientPlace(dialog, RepelemUpdateDialog::kPrompt);
      layout.pages = ClientPlace(dialog, RepelemUpdateDialog::kPages);
      layout.ok = ClientPlace(dialog, IDOK);
      layout.cancel = ClientPlace(dialog, IDCANCEL);
    };
    read(wide);
    // The user drags the lower right corner far up and left.
    RECT window{};
    GetWindowRect(dialog, &window);
    pl::BeginMoveSize(dialog, HTBOTTOMRIGHT, POINT{window.right, window.bottom});
    // The corner is dragged to 20 pixels from the upper left one, which would leave a window about
    // 20 by 20; the tracking limit has to hold it at 270 by 200.
    pl::TrackMoveSize(POINT{window.left + 20, window.top + 20}, true);
    read(dragged);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  const std::vector<CString> paths{u"C:\\site\\a.html"};
  RepelemUpdateDialog dialog(paths, false, true);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Layout never moves the prompt's left edge or changes the button width, so both can be read
  // back and used to calculate the expected places.
  const int margin = wide.prompt.left;
  const int button = wide.ok.right - wide.ok.left;
  EXPECT_EQ(wide.ok.right, wide.client.right - margin);
  EXPECT_EQ(wide.cancel.right, wide.client.right - margin);
  // The 6 here and the 10 below repeat the gaps used by Layout and must change together with them.
  EXPECT_EQ(wide.cancel.top, wide.ok.bottom + 6);
  EXPECT_EQ(wide.prompt.right - wide.prompt.left, wide.client.right - 4 * margin - button);
  EXPECT_EQ(wide.pages.right - wide.pages.left, wide.client.right - 4 * margin - button);
  EXPECT_EQ(wide.pages.top, wide.prompt.bottom);
  EXPECT_EQ(wide.pages.bottom, wide.client.bottom - margin - 10);
  EXPECT_EQ(dragged.window.right - dragged.window.left, RepelemUpdateDialog::kSmallest.cx);
  EXPECT_EQ(dragged.window.bottom - dragged.window.top, RepelemUpdateDialog::kSmallest.cy);
  EXPECT_EQ(dragged.ok.right, dragged.client.right - margin) << "laid out again at the least size";
}

}  // namespace repelem_update_dialog_test
