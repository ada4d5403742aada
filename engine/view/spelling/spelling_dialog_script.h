// A spelling dialog for tests: answers from a script, in order, and notes
// what it was asked (the word, its marks and the suggestions offered).
// After the script runs out it gives the standing answer (ignore the word
// once).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/view/spelling/spelling_dialog.h"

struct SpellingDialogScript {
  struct Answer {
    int answer;
    std::u16string replacement;
  };
  struct Question {
    std::u16string word;
    std::u16string leading;
    std::u16string trailing;
    std::vector<std::u16string> suggestions;
  };
  std::deque<Answer> answers;
  int standingAnswer = kSpellingIgnoreOnce;
  std::vector<Question> asked;
  std::u16string replacement;

  std::vector<std::u16string> AskedWords() const {
    std::vector<std::u16string> words;
    for (const Question& question : asked) words.push_back(question.word);
    return words;
  }

  // Every session made while it lives asks it.
  static SpellingDialogScript*& Current() {
    static SpellingDialogScript* current = nullptr;
    return current;
  }
};

class ScriptedSpellingDialog final : public ISpellingDialog {
 public:
  int Run(CorvelView*, const char16_t* word, const char16_t*, const char16_t* suggestions, const char16_t* leading,
          const char16_t* trailing) override {
    SpellingDialogScript& script = *SpellingDialogScript::Current();
    SpellingDialogScript::Question question{word, leading, trailing, {}};
    for (const char16_t* s = suggestions; *s; s += std::char_traits<char16_t>::length(s) + 1)
      question.suggestions.push_back(s);
    script.asked.push_back(question);
    if (script.answers.empty()) return script.standingAnswer;
    const SpellingDialogScript::Answer answer = script.answers.front();
    script.answers.pop_front();
    script.replacement = answer.replacement;
    return answer.answer;
  }
  CString GetReplacement() override { return CString(SpellingDialogScript::Current()->replacement.c_str()); }
};

// Installs the scripted dialog as the sessions' dialog while it lives.
class ScriptedSpellingDialogScope {
 public:
  explicit ScriptedSpellingDialogScope(SpellingDialogScript& script) {
    SpellingDialogScript::Current() = &script;
    GetSpellingDialogHooks().makeDialog = [] { return std::unique_ptr<ISpellingDialog>(new ScriptedSpellingDialog); };
  }
  ~ScriptedSpellingDialogScope() {
    GetSpellingDialogHooks().makeDialog = nullptr;
    SpellingDialogScript::Current() = nullptr;
  }
  ScriptedSpellingDialogScope(const ScriptedSpellingDialogScope&) = delete;
  ScriptedSpellingDialogScope& operator=(const ScriptedSpellingDialogScope&) = delete;
};
