// The small questions installed in the running program: the read-only
// question a style sheet's outside editing asks, and the spacer image
// question a layout table asks before it needs a spacer image, also when a
// script resizes an autostretch layout table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/css/sheets/style_operations.h"
#include "engine/tables/layout_mode/layout_spacer_images.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/windows/window_text.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "shell/dialogs/questions/spacer_image_prompt.h"
#include "testing/running_program.h"

namespace {

// Reads at most 511 characters; a missing control leaves the zeroed buffer, hence an empty string.
std::u16string PromptItemText(HWND dialog, int id) {
  char16_t text[512] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), text, 512);
  return text;
}
void PressPromptButton(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class SmallPromptsProgramTest : public RunningProgramTest {
 protected:
  // Answers the next dialog with the steps; notes which question it was.
  void Answer(std::function<void(HWND)> steps) {
    // The steps are copied because the automation runs after this call has returned. What they
    // capture by reference must still live when the dialog opens.
    pl::SetDialogAutomation([this, steps](HWND window) {
      CWnd* shown = CWnd::FromHandlePermanent(window);
      // The dialog is told by its class, not by its text; a window without a permanent object
      // gives null, and both flags become false.
      readOnlyAsked_ = dynamic_cast<CReadOnlyDlg*>(shown) != nullptr;
      spacerAsked_ = dynamic_cast<SpacerImagePromptDialog*>(shown) != nullptr;
      steps(window);
    });
  }

  bool readOnlyAsked_ = false;
  bool spacerAsked_ = false;
};

TEST_F(SmallPromptsProgramTest, AReadOnlySheetIsAskedAboutWithItsNameAndTheButtonPressedIsTheAnswer) {
  const StyleOperationHooks& hooks = GetStyleOperationHooks();
  // The hook is called directly below, so an empty one has to stop the test here.
  ASSERT_TRUE(hooks.askReadOnly);
  for (const int button : {IDOK, IDCANCEL, kReadOnlyFirstChoice}) {
    // Fresh in each pass, so a question that did not open would leave it empty and fail the
    // comparison.
    std::u16string question;
    Answer([&](HWND window) {
      question = PromptItemText(window, kReadOnlyFileNameText);
      PressPromptButton(window, button);
    });
    EXPECT_EQ(hooks.askReadOnly(u"site.css"), button);
    EXPECT_TRUE(readOnlyAsked_);
    CString expected;
    // The hook is given the bare name, while the dialog shows numbered string 2122 with that name
    // put in.
    EXPECT_EQ(question, std::u16string(FormatNumberedString(expected, 2122, CString(u"site.css")).View()));
  }
}

TEST_F(SmallPromptsProgramTest, ALayoutTableWithoutASpacerImageAsksAndMayGoOnWithout) {
  // Spacer images wanted but none named is the state that raises the question. The copy is kept to
  // bring that state back later.
  LayoutModePrefs layout = GetPrefsModel().layoutMode;
  layout.useSpacerImages = true;
  layout.spacerImage.Empty();
  GetPrefsModel().layoutMode = layout;
  const CString page(pl::FromUtf8(PagePath("table.html")));
  std::u16string message;
  Answer([&](HWND window) {
    message = PromptItemText(window, kSpacerImageMessage);
    PressPromptButton(window, kSpacerImageWithoutRadio);
    PressPromptButton(window, IDOK);
  });
  // Choosing to do without leads to a further confirmation, whose text is looked for in messages_
  // below. Its answer is set beforehand because ConfirmSpacerImage returns only after both are
  // settled.
  answer_ = IDOK;
  EXPECT_TRUE(ConfirmSpacerImage(page, true));
  EXPECT_TRUE(spacerAsked_);
  // Only the beginning is compared, since the message goes on with another string after this one.
  EXPECT_EQ(message.substr(0, std::u16string(LookupNumberedString(15980)).size()), LookupNumberedString(15980));
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupNumberedString(15993))), std::string::npos)
      << "doing without was confirmed";
  EXPECT_FALSE(UseSpacerImages()) << "the answer is kept";

  Answer([](HWND window) { PressPromptButton(window, IDCANCEL); });
  // The first answer switched spacer images off, so the saved settings go back before asking
  // again.
  GetPrefsModel().layoutMode = layout;
  EXPECT_FALSE(ConfirmSpacerImage(page, false)) << "Cancel stops the operation";
}

TEST_F(SmallPromptsProgramTest, ResizingAnAutostretchLayoutTableFromAScriptAsksForTheSpacerImage) {
  LayoutModePrefs layout = GetPrefsModel().layoutMode;
  layout.useSpacerImages = true;
  layout.spacerImage.Empty();
  // The second column's width of 100% is what makes this an autostretch table.
  const std::string markup =
      "<html><body><table width=\"400\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
      "<td width=\"100\">a</td><td width=\"100%\">b</td></tr></table></body></html>";
  ASSERT_NE(OpenPage("stretch.html", markup), nullptr) << messages_;
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  auto source = [page] {
    CString text;
    EXPECT_TRUE(page->WriteSource(text));
    return pl::ToUtf8(text.View());
  };
  // Cancel stops the resize with spacer images still wanted; going on
  // without them is kept as the answer.
  struct Case {
    int button;
    bool spacerImagesAfter;
  };
  // Cancel comes first because it leaves the page as it was for the pass that goes through with
  // the resize.
  for (const Case& c : {Case{IDCANCEL, true}, Case{IDOK, false}}) {
    SCOPED_TRACE(c.button);
    // Each pass starts with spacers wanted and no image, whatever the pass before it answered.
    GetPrefsModel().layoutMode = layout;
    const std::string before = source();
    const size_t start = before.find("<table");
    // The 8 is the length of the closing tag, so the selection ends just past the table. Offsets
    // are found anew in each pass, and since the markup is plain ASCII, bytes and characters count
    // the same.
    const size_t end = before.find("</table>") + 8;
    Answer([&](HWND window) {
      PressPromptButton(window, kSpacerImageWithoutRadio);
      PressPromptButton(window, c.button);
    });
    // Cleared by hand, or the first pass's true would hide a second pass in which no question came
    // up.
    spacerAsked_ = false;
    const std::u16string script = u"document.setSelection(" + pl::FromUtf8(std::to_string(start)) + u", " +
                                  pl::FromUtf8(std::to_string(end)) + u"); document.setSelectedBoxWidth('300');";
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"stretch.js", CString(), 1, u"test", &result, 0,
                                   true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    // Messages still waiting after the script are handled before the outcome is checked.
    PumpUntilIdle();
    EXPECT_TRUE(spacerAsked_) << messages_;
    EXPECT_EQ(UseSpacerImages(), c.spacerImagesAfter);
    // Only a cancelled resize must leave the source untouched, so only that pass compares it.
    if (c.button == IDCANCEL) {
      EXPECT_EQ(source(), before);
    }
  }
}

}  // namespace
