// The shipped Insert items that ask for a text first (E-mail Link, Named
// Anchor), in the running program: what the user types in the question goes
// into the page at the caret, written as markup text; Cancel inserts nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "dialogs/small/value_dialog.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "testing/running_program.h"

namespace {

class PromptedObjectsProgramTest : public RunningProgramTest {};

struct PromptedCase {
  const char16_t* item;
  // Typed into the question and confirmed; null: the question is cancelled.
  const char16_t* typed;
  // The paragraph as saved afterwards.
  const char* paragraph;
};

// The second row covers trimming and escaping: the outer spaces are dropped, while <, > and the
// quote come out as entities in both the href and the visible text. Confirming an empty anchor
// name leaves the page as it was, just as Cancel does.
const PromptedCase kCases[] = {
    {u"TLMenu_Insert_EmailLink", u"ann@example.org",
     "<p>first <a href=\"mailto:ann@example.org\">ann@example.org</a>words</p>"},
    {u"TLMenu_Insert_EmailLink", u" bo<b>\"x@example.org ",
     "<p>first <a href=\"mailto:bo&lt;b&gt;&quot;x@example.org\">bo&lt;b&gt;&quot;x@example.org</a>words</p>"},
    {u"TLMenu_Insert_EmailLink", nullptr, "<p>first words</p>"},
    {u"TLMenu_Insert_NamedAnchor", u"top", "<p>first <a name=\"top\"></a>words</p>"},
    {u"TLMenu_Insert_NamedAnchor", u"", "<p>first words</p>"},
    {u"TLMenu_Insert_NamedAnchor", nullptr, "<p>first words</p>"},
};

TEST_F(PromptedObjectsProgramTest, TheTypedTextGoesInAtTheCaretAndCancelInsertsNothing) {
  for (const PromptedCase& c : kCases) {
    // The offset of the row in the table numbers the page (page0.html, page1.html and so on), so
    // no row sees what an earlier one inserted.
    const std::string name = "page" + std::to_string(&c - kCases) + ".html";
    SCOPED_TRACE(name);
    ASSERT_NE(OpenPage(name, "<html><body><p>first words</p></body></html>"), nullptr);
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    int questions = 0;
    pl::SetDialogAutomation([&](HWND dialog) {
      // Other windows and a question that has already ended are passed over, so the count below
      // holds only real questions.
      if (pl::DialogEnded(dialog) || ::GetDlgItem(dialog, DialogGenericPrompt::kValue) == nullptr) return;
      ++questions;
      // Both answers are posted, not sent, so this callback returns before the dialog acts on
      // them.
      if (!c.typed) {
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      ::SetDlgItemTextW(dialog, DialogGenericPrompt::kValue, c.typed);
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SetJSCurrentDocument(page);
    // The offset of the text node plus 6 lies just behind "first ", and equal ends make the
    // selection a caret. That is why the expected markup stands directly before "words".
    const CString script = CString(
                               u"var d = tl.getDocumentDOM();"
                               u"var at = d.nodeToOffsets(d.getElementsByTagName('P')[0].childNodes[0]);"
                               u"d.setSelection(at[0] + 6, at[0] + 6);"
                               u"tl.doMenuCommand('") +
                           c.item + u"')";
    CString result;
    ASSERT_EQ(JSEvaluateInDocument(nullptr, page, script, u"menu.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
    // The queue is drained while the automation is still set, so a question that came up late
    // would still be answered.
    PumpUntilIdle();
    pl::SetDialogAutomation(nullptr);
    // One question per row, also for the empty name, which must not lead to asking again.
    EXPECT_EQ(questions, 1);
    ASSERT_TRUE(page->OnSaveDocument(CString(pl::FromUtf8(PagePath(name)))));
    std::ifstream in(PagePath(name), std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(saved.find(c.paragraph), std::string::npos) << saved;
  }
  EXPECT_TRUE(messages_.empty()) << messages_;
}

}  // namespace
