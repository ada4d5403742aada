// SpellingSession: the spelling check of a page's text in the run tree, word
// by word. It owns the kit with its lexicons (the language dictionary, the
// user's personal list, and a scratch list of the ignore-all and change-all
// decisions of one check or of a batch of checks), splits the text into
// words across inline tags, passes over script, style and server blocks and
// locked regions, and asks the user about each unknown word. The spelling
// command drives it by the states its operations return.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/positions/run_walker.h"
#include "engine/view/frame/frame_spelling_session.h"
#include "engine/view/spelling/spelling_dialog.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CorvelView;
class HTMLTagRules;
class SpellingKit;

// The states: what the command does next.
enum SpellingState : int {
  kSpellingDone = 0,
  kSpellingCheckNext = 1,
  kSpellingWordFound = 2,
  kSpellingReplaceWord = 3,
  kSpellingRangeEnd = 4,
  kSpellingNotOpen = 6,
  kSpellingStopped = 7,
};

// How the last word came out.
enum SpellingCheckResult : int {
  kSpellingAutoChange = 0,
  kSpellingCorrect = 3,
  kSpellingAsk = 4,
};

// How the session takes a result of the kit's check.
int SpellingCheckResultOf(int kitResult);

// The batch mode: a single check, or the first, a middle or the last page of
// a batch run by script.
enum SpellingBatchMode : int {
  kSpellingSingle = 0,
  kSpellingBatchFirst = 1,
  kSpellingBatchMid = 2,
  kSpellingBatchLast = 3
};

// Sets the program-wide batch mode; returns the previous one.
int SetSpellingBatchMode(int mode);
int GetSpellingBatchMode();

// The numbered texts the session prepares for the command.
inline constexpr int kSpellingCompleteText = 8615;
inline constexpr int kSpellingPromptText = 8617;
inline constexpr int kSpellingOpenFailedText = 8619;
inline constexpr int kSpellingFileFailedText = 8621;

inline constexpr const char16_t* kScratchLexicon = u"TLscratch.tlx";
// The most suggestions the dialog is offered.
inline constexpr int kSpellingSuggestionLimit = 20;

class SpellingSession final : public FrameSpellingSession {
 public:
  SpellingSession();
  ~SpellingSession() override;
  SpellingSession(const SpellingSession&) = delete;
  SpellingSession& operator=(const SpellingSession&) = delete;

  // Opens the kit with the language lexicon and up to three extra lists
  // (empty names none); the result of the last lexicon opened, negative on
  // failure with message set.
  int Open(const CString& mainLexicon, const CString extraLexicons[3], const HTMLTagRules* tagRules);
  int Start(const RunRange& range, CorvelDoc* doc);
  int Scan(const RunRange& range, CorvelDoc* doc);
  int CheckNext();
  // The current word; true when the user must see it.
  bool GetWordRange(RunRange& out) const;
  int ResolveWord(CorvelView* view);
  // Before and after the document replaces the word by Replacement().
  void PrepareReplace();
  void AfterReplace();
  int ContinueAt(const RunRange& r);
  static bool RangeHasText(const RunRange& r);
  void End(bool showMessage);

  bool IsOpen() const { return isOpen_; }
  const CString& Replacement() const { return replacement_; }
  CString& Message() { return message_; }
  const RunRange& SelectionRange() const { return selectionRange_; }

 private:
  friend struct SpellingWalk;

  int OpenLexicon(const CString& name, bool create, bool personal, CString* path);
  void CloseLexicons();
  void DeleteScratchAtBatchEnd();
  // The word collector and the end of a word: false stops the walk.
  bool TakeChar(Run* run, int offset, char16_t c);
  bool FinishWord();
  // The dictionary of the language of the nearest element around the run
  // that names one, where one is installed for it; else the main one.
  int DictionaryAt(const Run* run);
  bool CheckCore(const std::u16string& core);
  void AskUser(CorvelView* view);
  void AddToLexicon(int lexicon, char16_t action);

  bool isOpen_ = false;
  CString message_;
  std::unique_ptr<SpellingKit> kit_;
  int mainLexicon_ = -1;
  std::vector<int> extraLexicons_;
  std::string mainLanguage_;
  // By language tag, the dictionaries opened for the page's languages
  // (kKitNoLexicon where none is installed), so each tag is looked up once.
  std::map<std::string, int> languageDictionaries_;
  int personalLexicon_ = -1;
  int scratchLexicon_ = -1;
  std::u16string suggestions_;
  std::u16string kitReplacement_;
  std::u16string leadingMarks_;
  std::u16string trailingMarks_;
  std::u16string core_;
  CString scratchPath_;
  int checkResult_ = kSpellingCorrect;
  const HTMLTagRules* tagRules_ = nullptr;
  std::unique_ptr<ISpellingDialog> dialog_;
  int state_ = kSpellingCheckNext;
  RunRange scanRange_;
  RunRange originRange_;
  RunRange wordRange_;
  RunRange selectionRange_;
  RunWalker walker_;
  bool inWord_ = false;
  std::u16string word_;
  CString replacement_;
  CString dictionaryFolder_;
  CString personalFolder_;
  CorvelDoc* document_ = nullptr;
};
