// The translation scope that program operations open around loading and
// rewriting documents (translators run only inside one), the translator
// errors reported together when the outermost scope closes, and the
// registry of translators in the order they run.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/translators/translator_doc.h"

void BeginJSDeferredUpdates();
// Any close turns translation off, even inside an outer scope.
void EndJSDeferredUpdates();
bool IsTranslationScopeOpen();
int GetTranslationScopeDepth();
void EnterTranslatorScript();
// A translator's script function is running: translations are refused.
bool IsTranslatorScriptRunning();
void LeaveTranslatorScript();
int GetTranslationSessionCount();
void AddTranslationSession();
void RemoveTranslationSession();

void SuspendTranslatorErrorReport();
void ResumeTranslatorErrorReport();
// Kept while the translators stay loaded: every later report shows the
// messages again.
void AddTranslatorError(const CString& message);
// The messages of a load go with its translators: a later load meets its
// failures afresh.
void ForgetTranslatorErrors();
// One message box of all translator errors, when enabled, outside any scope
// and when there are errors.
void ReportTranslatorErrors();

// The registry, in running order once sorted.
std::vector<std::unique_ptr<JSFilterDoc>>& GetTranslatorList();
// ".htm" or ".html", any case.
bool IsTranslatorFileExtension(const CString& extension);
// No registered translator has the same title or class name (any case).
bool IsUniqueTranslator(const JSFilterDoc& translator);
// Exact title.
JSFilterDoc* FindTranslatorByTitle(const CString& title);
// Whether the document's set of translator class names names any
// registered translator.
bool DocumentUsesAnyTranslator(const std::vector<CString>& classNames);
// Ascending priority, then class name ignoring case; equal ones keep their
// order.
void SortTranslators();
// Loads the translator's command document unless it is loaded or failed
// before; a failure is recorded among the translator errors. Whether it is
// loaded.
bool OpenTranslatorDocument(JSFilterDoc& translator);
