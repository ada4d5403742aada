/*
 * Holds the process-wide translation state: whether translation is allowed now, how many scopes,
 * scripts and sessions are under way, the gathered errors and the registered translators. Program
 * operations bracket their work with the begin and end calls, while a translator's script call is
 * bracketed by enter and leave, which closes the scope to nested translation. Errors collect at
 * any time but are shown only at scope depth zero. Translators load their command documents on
 * demand through OpenTranslatorDocument, which records a failure among those errors.
 */
#include "script/translators/translation_scope.h"

#include <algorithm>

#include "platform/win/system/message_box.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "script/runtime/script_regexp.h"

namespace {

// The flag and the depth answer different questions: after two begins and one end the flag is
// false, so translation is off, yet the depth is 1, so the error report still waits.
struct TranslationState {
  bool scopeFlag = false;
  int scopeDepth = 0;
  int scriptDepth = 0;
  int sessions = 0;
  bool reportEnabled = true;
  std::vector<CString> errors;
  std::vector<std::unique_ptr<JSFilterDoc>> translators;
};

// Never destroyed, so the translators left in the list do not close their documents during static
// destruction at exit.
TranslationState& CurrentTranslation() {
  static auto* state = new TranslationState;
  return *state;
}

}  // namespace

void BeginJSDeferredUpdates() {
  CurrentTranslation().scopeFlag = true;
  ++CurrentTranslation().scopeDepth;
}

// The depth must drop before the report is asked for, since the report returns early while any
// scope is still counted.
void EndJSDeferredUpdates() {
  CurrentTranslation().scopeFlag = false;
  --CurrentTranslation().scopeDepth;
  ReportTranslatorErrors();
}

bool IsTranslationScopeOpen() { return CurrentTranslation().scopeFlag && CurrentTranslation().scriptDepth == 0; }
int GetTranslationScopeDepth() { return CurrentTranslation().scopeDepth; }
void EnterTranslatorScript() { ++CurrentTranslation().scriptDepth; }
bool IsTranslatorScriptRunning() { return CurrentTranslation().scriptDepth > 0; }
void LeaveTranslatorScript() { --CurrentTranslation().scriptDepth; }
int GetTranslationSessionCount() { return CurrentTranslation().sessions; }
void AddTranslationSession() { ++CurrentTranslation().sessions; }
void RemoveTranslationSession() { --CurrentTranslation().sessions; }
// A plain switch, not a count: one resume undoes any number of suspends.
void SuspendTranslatorErrorReport() { CurrentTranslation().reportEnabled = false; }
void ResumeTranslatorErrorReport() { CurrentTranslation().reportEnabled = true; }
void AddTranslatorError(const CString& message) { CurrentTranslation().errors.push_back(message); }
void ForgetTranslatorErrors() { CurrentTranslation().errors.clear(); }

// Joins the errors one to a line, so two of them read "a\nb\n", and leaves them in the list for
// the next report. Without an installed message box nothing is shown.
void ReportTranslatorErrors() {
  const TranslationState& state = CurrentTranslation();
  if (!state.reportEnabled || state.scopeDepth > 0 || state.errors.empty()) return;
  CString list;
  for (const CString& error : state.errors) list += error + u"\n";
  const auto messageBox = GetScriptHostServices().messageBox;
  if (messageBox) messageBox(FormatScriptMessage(kMsgTranslatorErrors, list), MB_OK | MB_ICONWARNING);
}

std::vector<std::unique_ptr<JSFilterDoc>>& GetTranslatorList() { return CurrentTranslation().translators; }

bool IsTranslatorFileExtension(const CString& extension) {
  return extension.GetLength() >= 4 &&
         (extension.CompareNoCase(u".htm") == 0 || extension.CompareNoCase(u".html") == 0);
}

// Case is ignored for both names, and one match is enough to refuse: a new title does not help a
// translator whose class name is taken.
bool IsUniqueTranslator(const JSFilterDoc& translator) {
  for (const auto& registered : CurrentTranslation().translators) {
    if (registered->info.title.CompareNoCase(translator.info.title) == 0 ||
        registered->info.className.CompareNoCase(translator.info.className) == 0) {
      return false;
    }
  }
  return true;
}

JSFilterDoc* FindTranslatorByTitle(const CString& title) {
  for (const auto& registered : CurrentTranslation().translators) {
    if (registered->info.title == title) return registered.get();
  }
  return nullptr;
}

// The class name must match in case here, unlike in the uniqueness check.
bool DocumentUsesAnyTranslator(const std::vector<CString>& classNames) {
  for (const auto& registered : CurrentTranslation().translators) {
    if (std::find(classNames.begin(), classNames.end(), registered->info.className) != classNames.end()) return true;
  }
  return false;
}

void SortTranslators() {
  std::stable_sort(CurrentTranslation().translators.begin(), CurrentTranslation().translators.end(),
                   [](const auto& a, const auto& b) {
                     if (a->info.priority != b->info.priority) return a->info.priority < b->info.priority;
                     return a->info.className.CompareNoCase(b->info.className) < 0;
                   });
}

bool OpenTranslatorDocument(JSFilterDoc& translator) {
  // A failed load is remembered, so later calls return false without trying again or adding the
  // same error twice.
  if (translator.opened || translator.openFailed) return translator.opened;
  translator.document = host::NewDocumentForOpening(true);
  if (translator.document && host::OpenDocument(translator.document, translator.path)) {
    translator.opened = true;
    return true;
  }
  translator.openFailed = true;
  // The error text is taken from the document, so it has to be read before CloseDocument gives the
  // document up.
  AddTranslatorError(FormatScriptMessage(kMsgCannotOpenDocument) + host::OpenErrorText(translator.document));
  translator.CloseDocument();
  return false;
}

JSFilterDoc::JSFilterDoc(const CString& path) : path(path) {}

JSFilterDoc::~JSFilterDoc() { CloseDocument(); }

void JSFilterDoc::CloseDocument() {
  if (!document) return;
  CorvelDoc* closing = document;
  // Cleared before the release and the close, so a second call, such as the destructor's after an
  // explicit close, finds nothing to do.
  document = nullptr;
  opened = false;
  ReleaseDocumentJSObjects(closing);
  host::CloseDocument(closing);
}
