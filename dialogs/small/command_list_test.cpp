// The command list editor, the value dialog and Alt+F4 in a sheet's page on
// real windows: renames refused, accepted or left alone, deletions that
// keep a read-only command, a validator that keeps the dialog open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/small/command_list_files.h"
#include "dialogs/small/edit_commands_dialog.h"
#include "dialogs/small/value_dialog.h"
#include "foundation/config/config_file_ops.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// The names live in a function rather than in the fixture because the names source is a plain
// function pointer, and a lambda converted to one cannot capture the fixture.
std::vector<CString>& ListedCommands() {
  static std::vector<CString> names;
  return names;
}

// Runs the dialogs with message boxes replaced by a hook that records each text in boxes_ and
// replies with answer_, so a test can count the questions and errors it caused.
class CommandListTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"CommandList", {"shell.xml"});
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return answer_;
    });
    ListedCommands() = {u"Alpha", u"Beta", u"Gamma"};
    // Each listed name gets a shared page, so existence checks and renames have a real file to
    // work on.
    for (const CString& name : ListedCommands())
      WriteShared("Commands/" + pl::ToUtf8(name.View()) + ".htm", "<html></html>");
    SetUserCommandNamesSource([](CStringArray& names) {
      for (const CString& name : ListedCommands()) names.Add(name);
      return static_cast<int>(ListedCommands().size());
    });
  }
  // The message box hook captures this fixture, so it has to be removed before the fixture is
  // destroyed. The names source is cleared as well.
  void TearDown() override {
    SetMultiUser(false);
    SetUserCommandNamesSource(nullptr);
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }

  // The cast is unchecked, so this may be used only with the window of an EditCommands dialog.
  static CEditListCtrl& ListOf(HWND dialog) { return static_cast<EditCommands*>(CWnd::FromHandle(dialog))->List(); }
  static std::vector<std::u16string> Rows(CEditListCtrl& list) {
    std::vector<std::u16string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row) rows.emplace_back(list.GetItemText(row, 0).View());
    return rows;
  }
  // Goes through the list's own in-place edit, so the dialog's end-of-edit handler checks the name
  // just as it does for typed text.
  static void Rename(CEditListCtrl& list, int row, const char16_t* name) {
    list.BeginEdit(row, 0, TRUE, TRUE);
    list.GetEditControl()->SetWindowText(name);
    list.EndEdit(TRUE, TRUE);
  }
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    // A click may have closed the dialog, and messages are pumped only while it is still open.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }

  std::vector<std::string> boxes_;
  int answer_ = IDYES;
};

// Each case renames the first row in a new dialog, then compares the row shown, the files present
// and the number of message boxes. The dialog is cancelled each time, which does not take back a
// rename already made.
TEST_F(CommandListTest, RenamesAreTrimmedCheckedAndMoveTheCommandsPage) {
  const struct {
    const char16_t* typed;
    int answer;
    std::u16string shown;
    bool oldKept;
    const char16_t* newName;
    size_t boxes;
  } cases[] = {
      {u"Alpha   ", IDYES, u"Alpha", true, u"Alpha", 0},   // its own name: nothing changes
      {u"Al/pha", IDYES, u"Alpha", true, nullptr, 1},      // a forbidden character
      {u"Beta", IDNO, u"Alpha", true, u"Beta", 1},         // an existing name, not replaced
      {u"  Delta ", IDYES, u"Delta", false, u"Delta", 0},  // renamed, trimmed
  };
  for (const auto& c : cases) {
    boxes_.clear();
    answer_ = c.answer;
    std::vector<std::u16string> rows;
    pl::SetDialogAutomation([&](HWND dialog) {
      Rename(ListOf(dialog), 0, c.typed);
      rows = Rows(ListOf(dialog));
      Click(dialog, IDCANCEL);
    });
    EditCommands dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], c.shown) << pl::ToUtf8(c.typed);
    EXPECT_EQ(UserCommandExists(u"Alpha"), c.oldKept) << pl::ToUtf8(c.typed);
    if (c.newName) {
      EXPECT_TRUE(UserCommandExists(c.newName)) << pl::ToUtf8(c.typed);
    }
    EXPECT_EQ(boxes_.size(), c.boxes) << pl::ToUtf8(c.typed);
    // The page has moved to the new name, so the listed name is changed to match the file.
    if (!c.oldKept) ListedCommands()[0] = u"Delta";
  }
}

TEST_F(CommandListTest, DeletingSeveralKeepsTheReadOnlyCommandAndRemovesTheOthers) {
  SetMultiUser(true);
  // Beta gets a page in the user's own folder that its owner may only read. The assertion after it
  // makes sure the configuration layer reports that flag before the test relies on it.
  std::filesystem::permissions(WriteUser("Commands/Beta.htm", "<html>mine</html>"), std::filesystem::perms::owner_read);
  ASSERT_EQ(GetFileAttributeFlags(UserCommandPath(u"Beta")) & 0x01, 0x01);
  std::vector<std::u16string> rows;
  pl::SetDialogAutomation([&](HWND dialog) {
    CEditListCtrl& list = ListOf(dialog);
    // All three rows are selected, so the loop in the dialog must carry on past the refused Beta
    // to reach Gamma.
    for (int row = 0; row < list.GetItemCount(); ++row) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Click(dialog, EditCommands::kDelete);
    rows = Rows(list);
    Click(dialog, IDCANCEL);
  });
  EditCommands dialog(nullptr);
  dialog.DoModal();
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Beta"}));
  EXPECT_FALSE(UserCommandExists(u"Alpha"));
  EXPECT_TRUE(UserCommandExists(u"Beta"));
  EXPECT_FALSE(UserCommandExists(u"Gamma"));
  EXPECT_EQ(boxes_.size(), 2u) << "the question, then the one failure";
}

// The first value, "bad", does not begin with an underscore and leaves the dialog open. "_top"
// passes, closes it and reaches the output string.
TEST_F(CommandListTest, TheValueDialogsValidatorRefusesAndKeepsItOpen) {
  CString out;
  std::vector<bool> open;
  pl::SetDialogAutomation([&](HWND dialog) {
    for (const char16_t* typed : {u"bad", u"_top"}) {
      ::SetDlgItemTextW(dialog, DialogEditValue::kValue, typed);
      Click(dialog, IDOK);
      open.push_back(!pl::DialogEnded(dialog));
    }
  });
  DialogEditValue dialog(
      3027, 3028, u"", [](const CString& value) { return value.Left(1) == u"_"; }, nullptr, &out, false);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(open, (std::vector<bool>{true, false}));
  EXPECT_EQ(out, CString(u"_top"));
}

TEST_F(CommandListTest, AltF4InASheetsPageCancelsTheSheetAndPlainF4PassesOn) {
  int cancels = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    CWnd* page = CWnd::FromHandle(::GetDlgItem(dialog, DialogEditValue::kValue));
    // VK_F1 + 3 is the code of F4. Sent as a plain WM_KEYDOWN without Alt, it must be left
    // unhandled and the dialog must stay open.
    MSG f4{page->m_hWnd, WM_KEYDOWN, VK_F1 + 3, 0, 0, {}};
    EXPECT_FALSE(HandleAltF4InChildForm(page, &f4));
    EXPECT_FALSE(pl::DialogEnded(dialog));
    QWidget* keys = dlgtest::KeyTarget(page->m_hWnd);
    // Alt goes down as a key event of its own before the message becomes WM_SYSKEYDOWN, and it is
    // released afterwards so that it does not stay pressed.
    dlgtest::SendKey(keys, QEvent::KeyPress, VK_MENU, Qt::AltModifier);
    f4.message = WM_SYSKEYDOWN;
    EXPECT_TRUE(HandleAltF4InChildForm(page, &f4));
    dlgtest::SendKey(keys, QEvent::KeyRelease, VK_MENU);
    cancels += pl::DialogEnded(dialog) ? 1 : 0;
  });
  DialogEditValue dialog(3027, 3028, u"", nullptr, nullptr, nullptr, false);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(cancels, 1);
}

}  // namespace
