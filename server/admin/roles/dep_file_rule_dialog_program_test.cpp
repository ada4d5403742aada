// The dependent-file rule dialog over the running program's page window:
// the administrator types into it and presses its buttons as a user does,
// and the rule changes only when OK passes its checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dlg/dialog_manager.h"
#include "platform/win/windows/window_text.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/roles/dep_file_rule_dialog.h"
#include "testing/running_program.h"

namespace {

using Dialog = DepFileRulePropsDialog;

void Type(HWND dialog, int id, const char16_t* text) { ::SetWindowTextW(::GetDlgItem(dialog, id), text); }

void Press(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

std::u16string Text(HWND dialog, int id) {
  char16_t text[256] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), text, 256);
  return text;
}

class DepFileRuleDialogTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    ASSERT_NE(OpenPage("page.htm", "<html><body><p>page</p></body></html>"), nullptr);
    role_.group_full_edit_access = true;
    role_.dependent_file_rules.push_back(
        std::make_unique<DepFileRule>(u".pdf", u"papers", kPlaceInFolderByWebPage, false, kDepFileCustom));
  }

  // The dialog on the rule, driven by the steps; whether OK closed it.
  bool Edit(DepFileRule& rule, const std::function<void(HWND)>& steps) {
    pl::SetDialogAutomation([&](HWND dialog) {
      steps(dialog);
      if (::IsWindow(dialog) && !pl::DialogEnded(dialog)) Press(dialog, IDCANCEL);
    });
    const bool accepted = EditDependentFileRule(&rule, &role_, nullptr);
    pl::SetDialogAutomation(nullptr);
    return accepted;
  }

  CZGroupSettings role_{true};
};

TEST_F(DepFileRuleDialogTest, TypedExtensionsAreCleanedAndCheckedAgainstTheRolesRules) {
  const struct {
    const char16_t* typed;
    const char* warning;
    std::u16string box;
  } cases[] = {
      {u" JPG, .png ,,gif", "", u".jpg, .png, .gif"},
      // Another rule of the role claims .pdf; .doc only a default rule.
      {u"pdf, doc", "already belong to another rule and were removed: .pdf", u".doc"},
      {u"#x, ok, \u0101", "may not hold and were removed: .#x .\u0101", u".ok"},
  };
  for (const auto& each : cases) {
    messages_.clear();
    DepFileRule rule(u"", u"files", kPlaceInFolderByWebPage, false, kDepFileCustom);
    std::u16string shown;
    const bool accepted = Edit(rule, [&](HWND dialog) {
      Type(dialog, Dialog::kExtensionsBox, each.typed);
      Press(dialog, IDOK);
      shown = Text(dialog, Dialog::kExtensionsBox);
      // A refused list was mended in its box, so OK passes now.
      if (::IsWindow(dialog) && !pl::DialogEnded(dialog)) Press(dialog, IDOK);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shown, each.box);
    EXPECT_EQ(DepFileRule::JoinExtensions(rule.extensions), CString(each.box));
    if (*each.warning) {
      EXPECT_NE(messages_.find(pl::ToUtf8(pl::FromUtf8(each.warning))), std::string::npos) << messages_;
    }
  }
}

TEST_F(DepFileRuleDialogTest, PlacementsAskForWhatTheyNeed) {
  DepFileRule rule(u".zip", u"archives", kPlaceInFolderByWebPage, false, kDepFileCustom);
  // One folder of the site without a folder chosen is refused.
  EXPECT_FALSE(Edit(rule, [&](HWND dialog) {
    Press(dialog, Dialog::kSpecificFolderRadio);
    Press(dialog, IDOK);
  }));
  EXPECT_NE(messages_.find("Choose the folder of the site."), std::string::npos) << messages_;
  EXPECT_EQ(rule.placement, kPlaceInFolderByWebPage);
  EXPECT_EQ(rule.GetFolder(), u"archives");

  EXPECT_TRUE(Edit(rule, [&](HWND dialog) {
    EXPECT_EQ(Text(dialog, Dialog::kFolderBox), u"archives");
    Press(dialog, Dialog::kByDraftRadio);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, Dialog::kFolderBox)));
    Press(dialog, IDOK);
  }));
  EXPECT_EQ(rule.placement, kPlaceByDraft);
  EXPECT_EQ(rule.GetFolder(), u".");

  // A default rule shows no extensions and keeps those of its kind.
  DepFileRule images(u".jpg, .png", u"images", kPlaceInFolderByWebPage, false, kDepFileImages);
  EXPECT_TRUE(Edit(images, [&](HWND dialog) {
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, Dialog::kExtensionsBox)));
    Type(dialog, Dialog::kFolderBox, u"pictures");
    Press(dialog, IDOK);
  }));
  EXPECT_EQ(images.GetFolder(), u"pictures");
  EXPECT_EQ(DepFileRule::JoinExtensions(images.extensions), u".jpg, .png");
}

}  // namespace
