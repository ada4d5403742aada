// The two publishing choices on real windows from the program's templates.
#include "workflow/dialogs/publish_choice_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// Puts the program's real strings and templates behind the dialogs. The strings file must be
// written before LoadStringTables reads it. Each test installs an automation callback that acts as
// the user while DoModal runs.
class PublishChoiceDialogsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    WriteShared("Strings/workspace.xml", Read(pl::SourceDir() + "/config/Strings/workspace.xml"));
    UseResourceLibrary();
    LoadStringTables();
  }
  void TearDown() override {
    // The callbacks refer to local variables of the tests, so none may remain installed after a
    // test.
    pl::SetDialogAutomation(nullptr);
    ConfigurationTest::TearDown();
  }

  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    // The click may have ended the dialog, so messages are pumped only while it is open.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  // CheckDlgButton changes just the one button, so the other option has to be cleared by hand.
  static void Choose(HWND dialog, int on, int off) {
    CheckDlgButton(dialog, on, BST_CHECKED);
    CheckDlgButton(dialog, off, BST_UNCHECKED);
  }
};

TEST_F(PublishChoiceDialogsTest, TheTimestampDialogAcceptedUntouchedPublishesAsANewPage) {
  struct Case {
    const char* name;
    bool directEdit;
    int choose;  // 0: untouched
    int button;
    int result;
  };
  // The cancelled case checks overwriting first, to show that Cancel discards a choice already
  // made.
  const Case cases[] = {
      {"untouched", false, 0, IDOK, TimestampMismatchDialog::kPublishAsNewPage},
      {"overwrite", false, TimestampMismatchDialog::kOverwrite, IDOK, TimestampMismatchDialog::kOverwritePage},
      {"cancelled", true, TimestampMismatchDialog::kOverwrite, IDCANCEL, TimestampMismatchDialog::kCancelled},
  };
  for (const Case& c : cases) {
    std::u16string warning;
    pl::SetDialogAutomation([&](HWND dialog) {
      warning = dlgtest::TextOf(GetDlgItem(dialog, TimestampMismatchDialog::kWarning));
      if (c.choose) Choose(dialog, c.choose, TimestampMismatchDialog::kNewPage);
      Click(dialog, c.button);
    });
    TimestampMismatchDialog dialog(nullptr);
    dialog.SetDirectEdit(c.directEdit);
    EXPECT_EQ(dialog.Run(CString(), CString()), c.result) << c.name;
    const char16_t* key =
        c.directEdit ? u"TimestampMismatchDialog/warning text/direct edit" : u"TimestampMismatchDialog/warning text";
    // Run got an empty contact, so the warning must contain the text for sites without one.
    CString expected;
    FormatLocalizedString(expected, key,
                          CString(LookupLocalizedString(u"TimestampMismatchDialog/no admin email text")));
    EXPECT_EQ(warning, std::u16string(expected.View())) << c.name;
  }
}

TEST_F(PublishChoiceDialogsTest, TheReplaceDialogNamesTheFileAndAcceptedUntouchedReplaces) {
  // With keep false nothing is chosen, which tests the option checked beforehand.
  for (const bool keep : {false, true}) {
    std::u16string question;
    pl::SetDialogAutomation([&](HWND dialog) {
      question = dlgtest::TextOf(GetDlgItem(dialog, ReplaceFileOptionDialog::kQuestion));
      if (keep) Choose(dialog, ReplaceFileOptionDialog::kKeep, ReplaceFileOptionDialog::kReplace);
      Click(dialog, IDOK);
    });
    ReplaceFileOptionDialog dialog(u"about.htm", nullptr);
    // Both rounds end with IDOK; only ReplaceChosen tells them apart.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.ReplaceChosen(), !keep);
    EXPECT_NE(question.find(u"about.htm"), std::u16string::npos);
  }
}

}  // namespace
