// The guard-page question on the program's own template, driven as the
// administrator would: each time it waits, the next typed name (or Cancel)
// is given; the message boxes after it are answered by script. No site
// serves the address, so no typed name is ever proven.
#include "shell/dialogs/site/guard_page_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dlg/dialog_manager.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

const CString kFolder(u"http://guard.example.test/site/");

class GuardPageDialogTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  // Each entry answers one showing of the dialog: a name typed then OK, or
  // Cancel for none. What the field held when it opened is kept.
  void Type(std::vector<std::optional<std::u16string>> answers) {
    answers_ = std::move(answers);
    pl::SetDialogAutomation([this](HWND dialog) {
      CString shown;
      HWND field = ::GetDlgItem(dialog, kGuardPageNameEditId);
      ASSERT_NE(field, nullptr);
      const int length = ::GetWindowTextLengthW(field);
      ::GetWindowTextW(field, shown.GetBuffer(length + 1), length + 1);
      shown.ReleaseBuffer();
      opened_.push_back(shown);
      const size_t turn = opened_.size() - 1;
      if (turn >= answers_.size() || !answers_[turn]) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      ::SetWindowTextW(field, answers_[turn]->c_str());
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }

  dlgtest::TestResources resources_;
  pl::ScriptedMessageBoxes boxes_;
  GuardPageDialogAsker asker_;
  std::vector<std::optional<std::u16string>> answers_;
  std::vector<CString> opened_;
};

TEST_F(GuardPageDialogTest, AnUnprovenNameIsTakenOnYesAndAskedForAgainOnNo) {
  Type({u"home.html", u"start.html"});
  boxes_.Answer(IDNO);
  boxes_.Answer(IDYES);
  CString name(u"left over");
  EXPECT_EQ(AutodetectGuardPage(kFolder, name), kGuardPageAccepted);
  EXPECT_EQ(name, u"start.html");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0], u"") << "the name is emptied first";
  EXPECT_EQ(opened_[1], u"home.html") << "the refused name is offered again";
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  for (const pl::MessageBoxRequest& box : boxes_.Shown()) EXPECT_EQ(box.type & 0xF, UINT(MB_YESNO));
  EXPECT_NE(boxes_.Shown()[1].text.find(u"start.html"), std::u16string::npos);
}

TEST_F(GuardPageDialogTest, AnEmptyNameIsTakenOnceConfirmed) {
  Type({u"", u""});
  boxes_.Answer(IDCANCEL);
  boxes_.Answer(IDOK);
  CString name;
  EXPECT_EQ(AutodetectGuardPage(kFolder, name), kGuardPageAccepted);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(opened_.size(), 2u) << "Cancel on the question shows the dialog again";
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[0].type & 0xF, UINT(MB_OKCANCEL));
}

TEST_F(GuardPageDialogTest, CancelEndsWithCancelledAndNoName) {
  Type({u"index.html", std::nullopt});
  boxes_.Answer(IDNO);
  CString name;
  EXPECT_EQ(AutodetectGuardPage(kFolder, name), kGuardPageCancelled);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(GuardPageDialogTest, ANameLeavingTheFolderIsNeverTakenNorOffered) {
  Type({u"../index.html", u"a\\b.htm", u"ok.htm"});
  boxes_.Answer(IDYES);
  CString name;
  EXPECT_EQ(AutodetectGuardPage(kFolder, name), kGuardPageAccepted);
  EXPECT_EQ(name, u"ok.htm");
  EXPECT_EQ(opened_.size(), 3u);
  EXPECT_EQ(boxes_.Shown().size(), 1u) << "only the last name is offered for taking";
}

}  // namespace
