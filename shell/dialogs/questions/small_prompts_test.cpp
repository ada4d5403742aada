// The read-only file question and the spacer image question on real
// windows from the program's resource library, answered through the dialog
// automation as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "shell/dialogs/questions/spacer_image_prompt.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

std::u16string PromptText(HWND dialog, int id) {
  char16_t text[512] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), text, 512);
  return text;
}
// A window counts as visible only if its parents are too, so this is meaningful just while the
// dialog is up. A missing control gives false.
bool PromptShows(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
void ClickPromptButton(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
std::u16string Numbered(int id) { return LookupNumberedString(id); }

class SmallPromptsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    // Reached only if the resources loaded, since the assertion above leaves SetUp on failure.
    pl::InstallStringResourceLoader();
  }
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  // Runs the dialog with steps called each time it waits for input.
  INT_PTR Run(CDialog& dialog, std::function<void(HWND)> steps) {
    int waits = 0;
    pl::SetDialogAutomation([&](HWND shown) {
      // Waits of other windows are passed over, so the steps never press buttons in a window that
      // is not the dialog under test.
      if (CWnd::FromHandlePermanent(shown) != &dialog) return;
      ++waits;
      steps(shown);
    });
    const INT_PTR result = dialog.DoModal();
    // The expectations live inside the steps, so a dialog that never waited would otherwise pass
    // unchecked.
    EXPECT_GT(waits, 0) << "the dialog opened";
    return result;
  }

  dlgtest::TestResources resources_;
};

// The template decides whether the last choice is labelled, and showChoices whether labelled
// buttons are seen. The two are independent, so all four pairings are run.
TEST_F(SmallPromptsTest, TheReadOnlyQuestionLabelsItsChoicesByTemplateAndHidesThemWithoutChoices) {
  const struct {
    UINT templateId;
    bool showChoices;
    bool lastChoiceLabelled;
  } cases[] = {
      {kReadOnlyOneFileTemplate, true, false},
      {kReadOnlyOneFileTemplate, false, false},
      {kReadOnlyManyFilesTemplate, true, true},
      {kReadOnlyManyFilesTemplate, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.templateId << (c.showChoices ? " with choices" : " without"));
    CReadOnlyDlg dialog(c.templateId, u"page.html is read-only.", true, nullptr, c.showChoices);
    Run(dialog, [&](HWND shown) {
      EXPECT_EQ(PromptText(shown, kReadOnlyFileNameText), u"page.html is read-only.");
      // Hiding a button does not clear its text, so the label is checked in the rows without
      // choices as well.
      EXPECT_EQ(PromptText(shown, kReadOnlyFirstChoice), Numbered(10066));
      EXPECT_EQ(PromptShows(shown, kReadOnlyFirstChoice), c.showChoices);
      EXPECT_TRUE(PromptShows(shown, IDOK)) << "a button left unlabelled stays";
      if (c.lastChoiceLabelled) {
        EXPECT_EQ(PromptText(shown, kReadOnlyLastChoice), Numbered(10067));
        EXPECT_EQ(PromptShows(shown, kReadOnlyLastChoice), c.showChoices);
        // The middle choice gets no label from the dialog and therefore stays visible even when
        // the labelled ones hide.
        EXPECT_TRUE(PromptShows(shown, kReadOnlyMiddleChoice));
      }
      ClickPromptButton(shown, IDCANCEL);
    });
  }
}

TEST_F(SmallPromptsTest, EachReadOnlyButtonEndsTheQuestionWithItsOwnId) {
  // The three choices end the question through the id range in OnCommand; OK and Cancel reach the
  // same result through the base class.
  for (const int button : {kReadOnlyFirstChoice, kReadOnlyMiddleChoice, kReadOnlyLastChoice, IDOK, IDCANCEL}) {
    CReadOnlyDlg dialog(kReadOnlyManyFilesTemplate, u"a.css", false, nullptr, true);
    EXPECT_EQ(Run(dialog, [&](HWND shown) { ClickPromptButton(shown, button); }), button);
  }
}

// With false as the second argument the choice of doing without is hidden and the message opens
// with string 15983 instead of 15980.
TEST_F(SmallPromptsTest, OutsideALayoutTableTheSpacerQuestionOffersTwoChoices) {
  const struct {
    int pressed;
    int choice;
  } cases[] = {{kSpacerImageCreateRadio, 0}, {kSpacerImageExistingRadio, 1}};
  for (const auto& c : cases) {
    // A new dialog for each row, so the choice left by one press cannot pass for the result of the
    // next.
    SpacerImagePromptDialog dialog(nullptr, false);
    const INT_PTR result = Run(dialog, [&](HWND shown) {
      EXPECT_EQ(PromptText(shown, kSpacerImageMessage), Numbered(15983) + u"\r\n" + Numbered(15982));
      EXPECT_FALSE(PromptShows(shown, kSpacerImageWithoutRadio));
      EXPECT_EQ(::IsDlgButtonChecked(shown, kSpacerImageCreateRadio), BST_CHECKED) << "the first choice starts chosen";
      // Pressing the radio that is already chosen, as the first row does, must leave the choice at
      // 0.
      ClickPromptButton(shown, c.pressed);
      ClickPromptButton(shown, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.choice, c.choice);
  }
}

TEST_F(SmallPromptsTest, DoingWithoutSpacersInsideALayoutTableIsConfirmedAndCancelKeepsTheQuestion) {
  pl::ScriptedMessageBoxes boxes;
  // The replies are used in order: the first OK click meets Cancel and the question stays, the
  // second meets OK and it ends.
  boxes.Answer(IDCANCEL);
  boxes.Answer(IDOK);
  SpacerImagePromptDialog dialog(nullptr, true);
  const INT_PTR result = Run(dialog, [&](HWND shown) {
    EXPECT_EQ(PromptText(shown, kSpacerImageMessage), Numbered(15980) + u"\r\n" + Numbered(15982));
    EXPECT_TRUE(PromptShows(shown, kSpacerImageWithoutRadio));
    ClickPromptButton(shown, kSpacerImageWithoutRadio);
    ClickPromptButton(shown, IDOK);
    EXPECT_TRUE(::IsWindow(shown) && !pl::DialogEnded(shown, nullptr)) << "Cancel in the confirmation keeps it open";
    // The radio is not pressed again, so this also shows that the choice survived the refused
    // confirmation.
    ClickPromptButton(shown, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // The choices count from 0 in the order create, existing, without.
  EXPECT_EQ(dialog.choice, 2);
  // Fatal on a wrong count, because the lines below index into the list.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, Numbered(15993));
  // The low four bits of a message box type hold its button set; masking keeps icon and
  // default-button flags out of the comparison.
  EXPECT_EQ(boxes.Shown()[0].type & 0xF, UINT(MB_OKCANCEL));
}

}  // namespace
