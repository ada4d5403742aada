// The question the spelling check asks about one word: the word, a list of
// suggestions and an editable replacement; the way the dialog ends tells
// the check what to do. One dialog serves a whole check and reopens where
// the user last moved it.
#pragma once

#include <string>
#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelView;

class CorvelSpellingDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14047;
  static constexpr int kWord = 10158;
  static constexpr int kLabel = 10159;
  static constexpr int kSuggestions = 10160;
  static constexpr int kReplacement = 10315;
  static constexpr int kChange = 10161;
  static constexpr int kIgnoreAll = 10162;
  static constexpr int kChangeAll = 10163;
  static constexpr int kAddToPersonal = 10164;
  static constexpr int kAlwaysChange = 10165;
  static constexpr int kHelp = 57670;
  static constexpr int kLongestReplacement = 50;

  explicit CorvelSpellingDialog(CWnd* parent);

  // Runs modally; suggestions are strings each ended by a null, the list by
  // an empty one (null: none). The answer is one of SpellingAnswer.
  int AskAboutWord(CorvelView* view, const char16_t* word, const char16_t* label, const char16_t* suggestions,
                   const char16_t* prefix, const char16_t* suffix);
  // The whole replacement, also a long suggestion taken from the list.
  CString GetReplacement() const { return replacement_; }

  // The dialog being shown, if any.
  static CorvelSpellingDialog* Showing();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnReplacementChanged();
  void OnSuggestionChosen();
  void OnSuggestionsFocused();
  void OnEndWith(UINT id);
  void OnEndValidated(UINT id);
  void OnSuggestionDoubleClicked();
  void OnHelpButton();
  void OnMove(int x, int y) override;

  DECLARE_MESSAGE_MAP()

 private:
  void EnableChange();
  bool CanChange() const;

  CString replacement_;
  CString word_;
  CString label_;
  std::vector<std::u16string> suggestions_;
  CString prefix_;
  CString suffix_;
  CListBox list_;
  CEdit edit_;
  POINT position_{100, 100};
  bool filling_ = false;
  bool ready_ = false;
};
