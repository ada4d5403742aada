/*
 * Keeps the registry of translators and decides which of them apply to a document or a piece of
 * markup. Loading walks the Translators folder, takes each file's information from the file cache
 * or from its script, and sorts what it accepted; the matching functions test extension, mode and
 * run-if expressions against that list. The translating functions make sure the registry is
 * loaded, refuse documents and moments unfit for it, and leave the work to a TranslationSession.
 * The flag g_loaded ties it together: a changed folder is not seen until UnloadTranslators has
 * cleared it.
 */
#include "script/translators/translators.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/file_cache.h"
#include "foundation/encodings/char_classify.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_walker.h"
#include "platform/fs/native_path.h"
#include "script/extensions/trusted_folder.h"
#include "script/extensions/untrusted_folder_refusal.h"
#include "script/runtime/js_call.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "script/runtime/script_regexp.h"
#include "script/translators/translation_host.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translation_session.h"
#include "script/translators/translator_doc.h"
#include "script/translators/translator_info.h"

namespace {

// True from the start of a load, not from its end, until UnloadTranslators.
bool g_loaded = false;
// "****": files of any type and creator.
constexpr DWORD kAnyTypeOrCreator = 0x2A2A2A2A;

// Extensions are compared without their dot and without case.
CString WithoutDot(const CString& extension) {
  // One leading dot goes: ".asp" and "asp" both give "asp". The length test keeps index 0 off an
  // empty string.
  return !extension.IsEmpty() && extension[0] == u'.' ? extension.Mid(1) : extension;
}

// A path without an extension is accepted through allFiles or not at all.
bool HasExtensionOf(const TranslatorInfo& info, const CString& path) {
  if (info.allFiles) return true;
  const CString extension = GetFileExtensionOf(path);
  if (extension.IsEmpty()) return false;
  for (const CString& listed : info.extensions) {
    if (WithoutDot(listed).CompareNoCase(extension) == 0) return true;
  }
  return false;
}

bool IsLetter(char16_t c) { return (ClassifyCharacter(c, 1, false) & kCharLetter) != 0; }

// An ASCII character that is no letter is the lower case of nothing but
// itself: an expression made of them alone is found as it is.
bool HasNoCase(const CString& expression) {
  // Anything from U+0080 up is taken to have case, which at worst costs the slower search. "<%"
  // and "{{" pass, "<?php" does not.
  const std::u16string_view chars = expression.View();
  return std::none_of(chars.begin(), chars.end(),
                      [](char16_t c) { return c >= 0x80 || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

// lowerText: the text's lower-case copy, made on first need and kept for
// the next expression (a page's copy costs as much as reading it).
bool ContainsIgnoringCase(const CString& text, const CString& expression, int charSet,
                          std::optional<CString>& lowerText) {
  // Double-byte character sets leave here, before the shortcuts below, which compare single
  // characters without regard to the character set.
  if (IsDBCSCharSet(charSet)) return FindTextCharSetAware(text, expression, 0, true) >= 0;
  if (HasNoCase(expression)) return text.Find(expression) >= 0;
  // An empty optional, not an empty string, means "not made yet", so an empty text is lowered once
  // too. The caller must keep one optional per text, or an old copy would be searched.
  if (!lowerText) {
    lowerText = text;
    lowerText->MakeLower();
  }
  CString lowerExpression = expression;
  lowerExpression.MakeLower();
  return lowerText->Find(lowerExpression) >= 0;
}

// Each run-if has a slot of the same index, compiled on first use and kept with the translator. A
// filled slot is not compared with its expression again, so the run-ifs must stay as they are once
// matching has begun. The index must be below the number of run-ifs.
ScriptRegExp& PatternOf(const JSFilterDoc& translator, size_t index, int charSet) {
  auto& patterns = translator.runIfPatterns;
  if (patterns.size() != translator.info.runIfs.size()) patterns.resize(translator.info.runIfs.size());
  if (!patterns[index]) {
    patterns[index] = std::make_unique<ScriptRegExp>();
    patterns[index]->CompileWithCase(translator.info.runIfs[index], charSet, true);
  }
  return *patterns[index];
}

bool IsTrustedTranslatorFile(const CString& path) {
  // A path that cannot be turned into an existing native one counts as not trusted.
  std::string native;
  return pl::ToNative(path.View(), pl::PathLookup::kExisting, native) == 0 && IsInTrustedFolder(native);
}

// A usable translator with a unique title and name joins the registry and keeps its document open,
// if one was opened. A rejected one leaves an error and is closed; when opening failed, no second
// message is added here.
void LoadTranslatorFile(const CString& path) {
  auto translator = std::make_unique<JSFilterDoc>(path);
  ULONGLONG time = 0;
  // Time 0 means unknown, and GetTranslatorInfo then neither reads nor writes the cache.
  if (!GetFileTimeValues(path, nullptr, nullptr, &time)) time = 0;
  if (GetTranslatorInfo(*translator, time)) {
    if (IsUniqueTranslator(*translator)) {
      GetTranslatorList().push_back(std::move(translator));
      // The pointer has been moved from, so the CloseDocument below must not be reached.
      return;
    }
    AddTranslatorError(FormatScriptMessage(kMsgTranslatorNotUnique, path));
  } else if (!translator->openFailed) {
    AddTranslatorError(FormatScriptMessage(kMsgTranslatorInfoInvalid, path));
  }
  translator->CloseDocument();
}

// Stops at the first element whose tag is in the list.
struct FindTagScanner : RunScanner {
  // The list is not copied and has to outlive the walk. The three element kinds go to Visit; the
  // other kinds get Pass, which lets the walk go on.
  explicit FindTagScanner(const int* tagIds) : tags(tagIds) {
    callbacks[RUN_EMPTY_TAG] = callbacks[RUN_ELEMENT] = callbacks[RUN_OBJECT_ELEMENT] = &Visit;
    callbacks[RUN_TEXT] = callbacks[RUN_DIRECTIVE] = callbacks[RUN_VERBATIM] = callbacks[RUN_CONTAINER] = &Pass;
  }
  static int Visit(RunWalker* walker, Run* run, int, int leaving, void*) {
    auto* self = static_cast<FindTagScanner*>(walker);
    // Tags are compared on entering, so the way out of an element needs no second look.
    if (leaving) return kWalkContinue;
    for (const int* tag = self->tags; *tag != -1; ++tag) {
      if (run->tag == *tag) {
        self->found = true;
        return kWalkStop;
      }
    }
    return kWalkContinue;
  }
  static int Pass(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }

  const int* tags;
  bool found = false;
};

}  // namespace

void LoadTranslators() {
  if (g_loaded) return;
  // Set before the walk: loading opens documents and runs scripts, and a nested call from there
  // must return at once instead of starting a second walk.
  g_loaded = true;
  const CString folder = GetAppConfigurationFolder() + u"Translators\\";
  FileWalker walker(true, nullptr, 129);
  for (int more = walker.Walk(folder + u"*", kAnyTypeOrCreator, kAnyTypeOrCreator, 0); more; more = walker.WalkNext()) {
    const CString path = walker.GetPath();
    // Other files, such as "Backup.htm~", are passed over without an error.
    if (!IsTranslatorFileExtension(GetPathExtension(path, false))) continue;
    // Script that other users could change is never run.
    if (!IsTrustedTranslatorFile(path)) {
      // The check has to precede LoadTranslatorFile, which may run the file's script just to learn
      // its information. The refusal is recorded and the walk goes on.
      AddTranslatorError(ShowUntrustedFolderRefusal(u"translator", u"loaded", path));
      continue;
    }
    LoadTranslatorFile(path);
  }
  // Sorted once at the end, since the order of the walk says nothing about the order in which
  // translators run.
  SortTranslators();
}

void UnloadTranslators() {
  auto& translators = GetTranslatorList();
  while (!translators.empty()) {
    // Taken out of the list before the close, so code running during the close no longer finds
    // this translator, while the local pointer keeps it alive.
    std::unique_ptr<JSFilterDoc> first = std::move(translators.front());
    translators.erase(translators.begin());
    first->CloseDocument();
  }
  ForgetTranslatorErrors();
  g_loaded = false;
}

int GetTranslatorInfo(JSFilterDoc& translator, ULONGLONG fileTime) {
  translator.infoValid = false;
  CString cached;
  // A hit spares opening the document. An entry that does not parse falls through to the script as
  // if there were none.
  if (fileTime && ReadFileCacheEntry(translator.path, fileTime, kTranslatorInfoCacheKind, cached) &&
      ParseTranslatorInfo(SplitTranslatorInfo(cached), translator.info)) {
    translator.infoValid = true;
    return 1;
  }
  if (!OpenTranslatorDocument(translator)) return 0;
  CStringArray answer;
  const int code =
      JSCallFunctionReturningStrings(host::BodyRun(translator.document), translator.document, u"getTranslatorInfo", 0,
                                     nullptr, answer, false, true, false, false, 0);
  std::vector<CString> strings;
  for (INT_PTR i = 0; i < answer.GetSize(); ++i) strings.push_back(answer[i]);
  if (code != 0 || !ParseTranslatorInfo(strings, translator.info)) return 0;
  // Stored after parsing succeeded, so a bad answer is asked for again at the next load. The raw
  // strings are stored, so "%type%" extensions are expanded anew from the document types at each
  // load.
  if (fileTime) WriteFileCacheEntry(translator.path, fileTime, kTranslatorInfoCacheKind, JoinTranslatorInfo(strings));
  translator.infoValid = true;
  return 1;
}

bool ShouldTranslate(const JSFilterDoc& translator, const CString& path, const CString& markup, int charSet) {
  const TranslatorInfo& info = translator.info;
  switch (info.mode) {
    case kTranslateByExtension: return HasExtensionOf(info, path);
    case kTranslateAllFiles: return true;
    case kTranslateByExpression:
    case kTranslateByString:
      // Without a path or listed extensions the run-ifs decide alone. With "asp" listed and run-if
      // "<%", page.asp containing "<%" is taken and page.htm is not, but the same markup without a
      // path is.
      if (info.extensions.empty() || path.IsEmpty()) return MatchRunIfs(translator, markup, charSet);
      return HasExtensionOf(info, path) && MatchRunIfs(translator, markup, charSet);
    default: return false;
  }
}

// Modes other than by string, on request included, are matched as regular expressions.
bool MatchRunIfs(const JSFilterDoc& translator, const CString& text, int charSet) {
  const std::vector<CString>& runIfs = translator.info.runIfs;
  std::optional<CString> lowerText;
  for (size_t i = 0; i < runIfs.size(); ++i) {
    const CString& expression = runIfs[i];
    // Later expressions are not tried: {"", "a"} fails on "a", while {"a", ""} matches it.
    if (expression.IsEmpty()) return false;
    if (translator.info.mode == kTranslateByString) {
      // A single character that is no letter needs neither lower case nor the character set
      // search.
      if (expression.GetLength() == 1 && !IsLetter(expression[0])) {
        if (text.Find(expression[0]) >= 0) return true;
      } else if (ContainsIgnoringCase(text, expression, charSet, lowerText)) {
        return true;
      }
      continue;
    }
    int length = 0;
    // A result of 0 counts as a match.
    if (PatternOf(translator, i, charSet).Exec(text, charSet, 0, length, nullptr) >= 0) return true;
  }
  return false;
}

bool MatchTranslatorForMarkup(const char16_t* text, int length) {
  LoadTranslators();
  const CString markup(text, length);
  for (const auto& translator : GetTranslatorList()) {
    // No path is known here, so listed extensions are ignored, and a translator without run-ifs
    // cannot match.
    if (translator->info.mode != kTranslateOnRequest && MatchRunIfs(*translator, markup, 1)) return true;
  }
  return false;
}

bool IsTranslatableMarkup(const CString& text, int length) {
  // For the nine characters of "x <?PHP y", length 4 takes "x <?", -1 takes the whole text, and
  // 100 is cut to 9.
  return MatchTranslatorForMarkup(text.GetString(), length < 1 ? text.GetLength() : std::min(length, text.GetLength()));
}

bool MatchAnyTranslatorRunIfs(const CString& text, int charSet) {
  LoadTranslators();
  for (const auto& translator : GetTranslatorList()) {
    if (MatchRunIfs(*translator, text, charSet)) return true;
  }
  return false;
}

bool AnyTranslatorAccepts(const CString& text, int charSet) { return MatchAnyTranslatorRunIfs(text, charSet); }

bool TranslateDocument(const CString& url, CorvelDoc* document, bool apply, bool writerFlag, CString* holder,
                       bool liveData) {
  LoadTranslators();
  const TranslationHostServices& services = GetTranslationHostServices();
  // The null test comes first because the later ones use the document. A missing takesTranslations
  // service means that the document takes them.
  if (!document || !IsTranslationScopeOpen() || host::IsCommandDocument(document) ||
      (services.takesTranslations && !services.takesTranslations(document))) {
    return false;
  }
  if (services.busyCursor) services.busyCursor(true);
  bool translated = false;
  {
    // The inner block ends the session before the busy cursor is switched off; the result is read
    // while the session still exists.
    TranslationSession session(url, document, true, writerFlag, liveData);
    if (session.IsUsable() && (!services.translationSwitch || services.translationSwitch(document))) {
      session.TranslateAll(apply, holder);
    }
    translated = session.IsTranslated();
  }
  if (services.busyCursor) services.busyCursor(false);
  return translated;
}

bool TranslateMarkupForDocument(const CString& url, CorvelDoc* document, const CString& markup, CString& out) {
  LoadTranslators();
  // No open scope is asked for here, so a running translator has to be tested for directly.
  if (IsTranslatorScriptRunning()) return false;
  TranslationSession session(url, document, false, false, false);
  // Must come before TranslateAll, so that the chain starts from this markup.
  session.SetMarkup(markup);
  session.TranslateAll(false, &out);
  return session.IsTranslated();
}

bool TranslateLoadedMarkup(const CString& path, CorvelDoc* document, const CString& markup, CString& out) {
  // The translators' own documents are read before any translator is.
  if (!document || host::IsCommandDocument(document) || IsTranslatorScriptRunning()) return false;
  // Comes after the refusals above, because loading opens command documents that may lead back
  // here.
  LoadTranslators();
  const TranslationHostServices& services = GetTranslationHostServices();
  if (services.translationSwitch && !services.translationSwitch(document)) return false;
  TranslationSession session(path, document, false, false, false);
  session.UseFile(path);
  session.SetMarkup(markup);
  session.TranslateAll(false, &out);
  return session.IsTranslated();
}

void RunTranslatorByTitle(CorvelDoc* document, const CString& title, bool writerFlag, bool liveData) {
  LoadTranslators();
  // The registry keeps ownership, so it must not be unloaded while the session uses the pointer.
  JSFilterDoc* translator = FindTranslatorByTitle(title);
  if (!translator || IsTranslatorScriptRunning()) return;
  TranslationSession session(host::Location(document), document, true, writerFlag, liveData);
  // Content is replaced only after the translator succeeded; its mode is not asked.
  if (session.IsUsable() && session.TranslateWith(*translator)) session.Apply();
}

int RangeContainsAnyTag(const RunRange& range, const int* tagIds) {
  if (!tagIds) return 0;
  FindTagScanner scanner(tagIds);
  scanner.Walk(range, nullptr);
  return scanner.found ? 1 : 0;
}
