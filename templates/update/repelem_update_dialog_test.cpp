// The pages-to-update question on a real window with the program's
// resources: the pages listed as given, the title and prompt by what was
// saved, and OK or Cancel as the answer.
#include "templates/update/repelem_update_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commctrl/list_view.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "shell/dialogs/testing/program_dialog_test.h"

// Named: the tests of the folder share unity batches.
namespace repelem_update_dialog_test {

class RepelemUpdateDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"RepelemUpdate", {"shell.xml"});
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }

  struct Seen {
    std::u16string title;
    std::u16string prompt;
    std::vector<std::u16string> rows;
  };

  // Runs the dialog, reads what it shows and presses the button.
  static INT_PTR Ask(const std::vector<CString>& paths, bool library, bool templates, int button, Seen& seen) {
    static Seen* current = nullptr;
    static int press = 0;
    current = &seen;
    press = button;
    pl::SetDialogAutomation([](HWND dialog) {
      current->title = dlgtest::TextOf(dialog);
      current->prompt = dlgtest::TextOf(GetDlgItem(dialog, RepelemUpdateDialog::kPrompt));
      const HWND list = GetDlgItem(dialog, RepelemUpdateDialog::kPages);
      const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < count; ++row) {
        char16_t buffer[260] = {};
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = buffer;
        item.cchTextMax = 260;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        current->rows.emplace_back(buffer);
      }
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), 0);
    });
    RepelemUpdateDialog dialog(paths, library, templates);
    return dialog.DoModal();
  }
};

TEST_F(RepelemUpdateDialogTest, ListsThePagesAndAsksByWhatWasSaved) {
  const std::vector<CString> paths{u"C:\\site\\a.html", u"C:\\site\\news\\b.html"};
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
  Seen declined;
  EXPECT_EQ(Ask(paths, false, true, IDCANCEL, declined), IDCANCEL);
}

}  // namespace repelem_update_dialog_test
