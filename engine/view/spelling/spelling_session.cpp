/*
 * Opens the lexicons of a spelling check, judges single words against them, and turns the user's
 * answers into the state that the command acts on next. Open has to succeed before Scan lets a
 * check run. During the walk CheckCore leaves checkResult_, suggestions_ and kitReplacement_
 * behind for the word it judged, and ResolveWord reads them to set replacement_ and state_. End
 * closes the lexicons and drops the kit. The scratch list is a file that outlives its session
 * within a batch, and the program-wide batch mode decides when it is begun and when it is deleted.
 */
#include "engine/view/spelling/spelling_session.h"

#include <filesystem>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/view/spelling/hunspell_dictionaries.h"
#include "engine/view/spelling/spelling_folders.h"
#include "engine/view/spelling/spelling_kit.h"
#include "engine/view/spelling/spelling_words.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

int batchMode = kSpellingSingle;

// A suggestion list is words each ended by a zero, with one more zero to close the list, so two
// zeros make an empty one. The length must be given with it, as a plain string conversion would
// stop at the first zero.
constexpr char16_t kNoSuggestions[] = {0, 0};

// Kit results beyond kKitMisspelled and kKitAutoChange: misspelled with
// suggestions wanted, and misspelled with only the kit's replacement to
// offer.
constexpr int kKitSuggestBits = kKitMisspelled | 0x20;
constexpr int kKitReplacementBits = 0x04 | 0x08 | 0x10;
// Suggestions after the first below this score are not offered.
constexpr int kSuggestionScoreFloor = 65;

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The language tag of the nearest element around the run that has one.
std::u16string LanguageAt(const Run* run) {
  // The search starts at the run itself and goes outward, so the innermost tag wins. An empty
  // attribute counts as none, and on one element ATTR_LANG goes before ATTR_XML_LANG.
  for (; run; run = run->parent) {
    for (const int attribute : {ATTR_LANG, ATTR_XML_LANG}) {
      const char16_t* tag = run->IsContainer() ? run->GetAttribute(attribute, nullptr, false) : nullptr;
      if (tag && *tag) return tag;
    }
  }
  return {};
}

}  // namespace

// The mode is read in Open, in End and again in the destructor, so it has to stay unchanged until
// the session is destroyed. Going back to kSpellingSingle while the first page's session still
// lives would let its destructor delete the list the next page needs.
int SetSpellingBatchMode(int mode) {
  const int previous = batchMode;
  batchMode = mode;
  return previous;
}

int GetSpellingBatchMode() { return batchMode; }

SpellingSession::SpellingSession() : suggestions_(kNoSuggestions, 2) {
  if (const auto make = GetSpellingDialogHooks().makeDialog) {
    dialog_ = make();
  } else {
    NoteEmptySlot("SpellingDialogHooks.makeDialog");
  }
  GetSpellingDictionaryFolders(dictionaryFolder_, personalFolder_);
}

SpellingSession::~SpellingSession() {
  CloseLexicons();
  DeleteScratchAtBatchEnd();
}

// Opens an existing list where it was looked for; a missing list, or one wanted fresh, is created
// in the personal folder whatever the personal argument says. The path handed back is the one
// really used.
int SpellingSession::OpenLexicon(const CString& name, bool create, bool personal, CString* path) {
  CString full = (personal ? personalFolder_ : dictionaryFolder_) + name;
  std::string native;
  if (pl::ToNative(full.View(), pl::PathLookup::kCreate, native) != 0) return kKitFileError;
  const bool exists = FileExists(native);
  if (create && exists) std::filesystem::remove(native);
  int id;
  if (create || !exists) {
    // What the user's lists gain lives in the personal folder.
    full = personalFolder_ + name;
    if (pl::ToNative(full.View(), pl::PathLookup::kCreate, native) != 0) return kKitFileError;
    id = kit_->CreateWordList(native);
  } else {
    id = kit_->OpenWordList(native);
  }
  if (path) *path = full;
  return id;
}

int SpellingSession::Open(const CString& mainLexicon, const CString extraLexicons[3], const HTMLTagRules* tagRules) {
  tagRules_ = tagRules;
  kit_ = std::make_unique<SpellingKit>();
  std::string mainPath;
  int result = kKitFileError;
  if (pl::ToNative((dictionaryFolder_ + mainLexicon).View(), pl::PathLookup::kCreate, mainPath) == 0)
    result = kit_->OpenDictionary(mainPath);
  mainLanguage_ = LanguageOf(std::filesystem::path(mainPath).stem().string());
  if (result >= 0) {
    mainLexicon_ = result;
    for (int i = 0; i < 3; ++i) {
      if (extraLexicons[i].IsEmpty()) continue;
      const int extra = OpenLexicon(extraLexicons[i], false, false, nullptr);
      // A failing extra list ends the loop but does not fail Open, because result is taken next
      // from the personal list.
      if (extra < 0) break;
      extraLexicons_.push_back(extra);
    }
    // This comes before the personal list is opened: OpenLexicon creates a missing list, and the
    // former words are to be carried over first.
    UpgradePersonalDictionary(personalFolder_);
    result = OpenLexicon(kPersonalDictionary, false, true, nullptr);
  }
  if (result >= 0) {
    personalLexicon_ = result;
    // A single check and the first page of a batch start with an empty scratch list; the middle
    // and last pages reopen it, so that earlier ignore-all and change-all decisions still hold.
    const bool fresh = batchMode == kSpellingSingle || batchMode == kSpellingBatchFirst;
    result = OpenLexicon(kScratchLexicon, fresh, true, &scratchPath_);
    if (result >= 0) scratchLexicon_ = result;
  }
  // On failure isOpen_ stays false and Scan answers kSpellingNotOpen. Lexicons opened up to then
  // keep their ids, and the destructor closes them.
  if (result < 0) {
    message_ = LookupNumberedString(result == kKitFileError ? kSpellingFileFailedText : kSpellingOpenFailedText);
    return result;
  }
  isOpen_ = true;
  return result;
}

void SpellingSession::CloseLexicons() {
  if (!kit_) return;
  for (const int id : extraLexicons_) kit_->CloseLexicon(id);
  extraLexicons_.clear();
  for (const auto& [name, id] : languageDictionaries_) {
    if (id >= 0) kit_->CloseLexicon(id);
  }
  languageDictionaries_.clear();
  for (int* id : {&mainLexicon_, &personalLexicon_, &scratchLexicon_}) {
    if (*id >= 0) kit_->CloseLexicon(*id);
    *id = -1;
  }
}

void SpellingSession::DeleteScratchAtBatchEnd() {
  if (scratchPath_.IsEmpty() || (batchMode != kSpellingSingle && batchMode != kSpellingBatchLast)) return;
  DeleteConfigurationFile(scratchPath_);
}

void SpellingSession::End(bool showMessage) {
  if (showMessage && batchMode == kSpellingSingle) message_ = LookupNumberedString(kSpellingCompleteText);
  CloseLexicons();
  DeleteScratchAtBatchEnd();
  kit_.reset();
  isOpen_ = false;
  document_ = nullptr;
}

int SpellingSession::Start(const RunRange& range, CorvelDoc* doc) {
  originRange_.SetPositions(range.start, range.start, 2);
  selectionRange_ = range;
  return Scan(range, doc);
}

// The order of the tests settles mixed results. The sign comes first because the bits of a
// negative number are no flags, and a result with both 0x20 and kKitAutoChange asks the user
// instead of changing the word.
int SpellingCheckResultOf(int kitResult) {
  if (kitResult < 0) return kSpellingAsk;
  if (kitResult == 0) return kSpellingCorrect;
  if (kitResult & kKitSuggestBits) return kSpellingAsk;
  if (kitResult & kKitAutoChange) return kSpellingAutoChange;
  if (kitResult & kKitReplacementBits) return kSpellingAsk;
  // A result of no known kind says nothing against the word; the previous
  // word's outcome must not decide it.
  return kSpellingCorrect;
}

int SpellingSession::DictionaryAt(const Run* run) {
  const std::string tag = pl::ToUtf8(LanguageAt(run));
  if (tag.empty() || LanguageOf(tag) == mainLanguage_) return mainLexicon_;
  auto known = languageDictionaries_.find(tag);
  if (known == languageDictionaries_.end()) {
    const std::string name = HunspellDictionaryForLanguage(pl::FromUtf8(tag));
    std::string path;
    int id = kKitNoLexicon;
    if (!name.empty() && pl::ToNative((dictionaryFolder_ + CString(pl::FromUtf8(name + ".lex"))).View(),
                                      pl::PathLookup::kCreate, path) == 0)
      id = kit_->OpenDictionary(path);
    known = languageDictionaries_.emplace(tag, id).first;
  }
  return known->second >= 0 ? known->second : mainLexicon_;
}

bool SpellingSession::CheckCore(const std::u16string& core) {
  kitReplacement_.clear();
  suggestions_.assign(kNoSuggestions, 2);
  const int dictionary = kit_ ? DictionaryAt(wordRange_.start.run) : kKitAnyDictionary;
  const int result = kit_ ? kit_->Check(core, &kitReplacement_, dictionary) : kKitNoSession;
  checkResult_ = SpellingCheckResultOf(result);
  // An automatic change also returns false, which stops the walk so that ResolveWord can replace
  // the word. A negative result asks the user with an empty suggestion list.
  if (checkResult_ != kSpellingAsk || result < 0) return checkResult_ == kSpellingCorrect;
  if (result & kKitSuggestBits) {
    suggestions_.clear();
    bool first = true;
    for (const SpellingSuggestion& suggestion : kit_->Suggest(core, kSpellingSuggestionLimit, dictionary)) {
      // Stopping here counts on Suggest giving the best first: scores of 90, 70 and 60 offer two
      // words, while a lone 40 is still offered.
      if (!first && suggestion.score < kSuggestionScoreFloor) break;
      suggestions_ += suggestion.word;
      suggestions_.push_back(0);
      first = false;
    }
    suggestions_.push_back(0);
  } else {
    suggestions_ = kitReplacement_;
    suggestions_.append(kNoSuggestions, 2);
  }
  return false;
}

bool SpellingSession::GetWordRange(RunRange& out) const {
  out = wordRange_;
  return checkResult_ != kSpellingAutoChange && checkResult_ != kSpellingCorrect;
}

int SpellingSession::ResolveWord(CorvelView* view) {
  state_ = kSpellingCheckNext;
  if (checkResult_ == kSpellingAutoChange) {
    // wordRange_ covers the marks as well, so they are put back around the new core.
    replacement_ = CString((leadingMarks_ + kitReplacement_ + trailingMarks_).c_str());
    state_ = kSpellingReplaceWord;
  } else if (checkResult_ != kSpellingCorrect) {
    AskUser(view);
  }
  return state_;
}

// The core is stored without its marks, so a decision on "recieve." also holds for "recieve". The
// replacement is read from the dialog, which must have run before.
void SpellingSession::AddToLexicon(int lexicon, char16_t action) {
  const std::u16string other = action == kChangeAction ? std::u16string(dialog_->GetReplacement().View()) : u"";
  if (lexicon >= 0) kit_->AddWord(lexicon, core_, action, other);
}

void SpellingSession::AskUser(CorvelView* view) {
  if (!dialog_) return;
  const int answer = dialog_->Run(view, word_.c_str(), LookupNumberedString(kSpellingPromptText), suggestions_.c_str(),
                                  leadingMarks_.c_str(), trailingMarks_.c_str());
  // Answers that return leave the kSpellingCheckNext set by ResolveWord, apart from cancel; those
  // that break go on to build the replacement.
  switch (answer) {
    case kSpellingCancel: state_ = kSpellingStopped; return;
    case kSpellingIgnoreAll: AddToLexicon(scratchLexicon_, kIgnoreAction); return;
    case kSpellingAddToPersonal: AddToLexicon(personalLexicon_, kIgnoreAction); return;
    case kSpellingChangeAll: AddToLexicon(scratchLexicon_, kChangeAction); break;
    case kSpellingAlwaysChange: AddToLexicon(personalLexicon_, kChangeAction); break;
    case kSpellingChange: break;
    default: return;
  }
  const std::u16string text(dialog_->GetReplacement().View());
  replacement_ = CString((leadingMarks_ + text + trailingMarks_).c_str());
  state_ = kSpellingReplaceWord;
}

// The word range is collapsed at the given start because CheckNext resumes from wordRange_.end.
int SpellingSession::ContinueAt(const RunRange& r) {
  originRange_.end = r.start;
  wordRange_.SetPositions(r.start, r.start, 2);
  state_ = kSpellingCheckNext;
  return state_;
}
