// The spelling dialog, as the session asks the user about a word: the page
// dialogs make it. Without a maker the session has no dialog and passes over
// the words it would ask about.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class CorvelView;

// The dialog's answers.
enum SpellingAnswer : int {
  kSpellingNoAnswer = 0,
  kSpellingChange = 1,
  kSpellingCancel = 2,
  kSpellingIgnoreOnce = 3,
  kSpellingIgnoreAll = 4,
  kSpellingAddToPersonal = 5,
  kSpellingChangeAll = 6,
  kSpellingAlwaysChange = 7,
};

class ISpellingDialog {
 public:
  virtual ~ISpellingDialog() = default;
  // Shows the word modally; suggestions is a list of strings each ended by
  // a null, the list by an empty one.
  virtual int Run(CorvelView* view, const char16_t* word, const char16_t* prompt, const char16_t* suggestions,
                  const char16_t* leadingMarks, const char16_t* trailingMarks) = 0;
  // The text the word's core is to become; the session puts the marks
  // split off its ends back around it.
  virtual CString GetReplacement() = 0;
};

struct SpellingDialogHooks {
  std::unique_ptr<ISpellingDialog> (*makeDialog)() = nullptr;
};

SpellingDialogHooks& GetSpellingDialogHooks();
