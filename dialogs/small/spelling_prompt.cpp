/*
 * Fits the spelling dialog to the interface that the check calls. Run remembers the marks around
 * the word and passes the question on; GetReplacement takes those marks off the answer, so it
 * belongs after the Run it asks about. One dialog object serves all runs of a prompt.
 */
#include "dialogs/small/spelling_prompt.h"

#include "dialogs/small/spelling_dialog.h"
#include "engine/view/spelling/spelling_dialog.h"

namespace {

class SpellingPrompt final : public ISpellingDialog {
 public:
  int Run(CorvelView* view, const char16_t* word, const char16_t* prompt, const char16_t* suggestions,
          const char16_t* leadingMarks, const char16_t* trailingMarks) override {
    leading_ = leadingMarks ? leadingMarks : u"";
    trailing_ = trailingMarks ? trailingMarks : u"";
    return dialog_.AskAboutWord(view, word, prompt, suggestions, leadingMarks, trailingMarks);
  }

  // The list shows each suggestion inside the word's marks, and the check
  // puts the marks back itself.
  CString GetReplacement() override {
    // With the marks "(" and ")", "(their)" comes back as "their". Each side is tested alone, so
    // text typed without marks stays as it is.
    CString text = dialog_.GetReplacement();
    if (!leading_.IsEmpty() && text.Left(leading_.GetLength()) == leading_) text = text.Mid(leading_.GetLength());
    if (!trailing_.IsEmpty() && text.GetLength() >= trailing_.GetLength() &&
        text.Right(trailing_.GetLength()) == trailing_)
      text = text.Left(text.GetLength() - trailing_.GetLength());
    return text;
  }

 private:
  CorvelSpellingDialog dialog_{nullptr};
  CString leading_;
  CString trailing_;
};

}  // namespace

std::unique_ptr<ISpellingDialog> MakeProgramSpellingDialog() { return std::make_unique<SpellingPrompt>(); }

bool IsProgramSpellingDialog(CWnd* window) {
  const CorvelSpellingDialog* showing = CorvelSpellingDialog::Showing();
  // The pointer is set before the window exists, so a null handle is ruled out first; two null
  // handles would otherwise compare equal.
  return window && showing && showing->GetSafeHwnd() && window->GetSafeHwnd() == showing->GetSafeHwnd();
}
