// Translators: loaded once from the configuration's "Translators" folder,
// their information read (or taken from the file cache), matched against a
// document or a piece of markup, and run in a chain inside a translation
// scope.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class JSFilterDoc;
struct RunRange;

// Once per run, until UnloadTranslators; every entry point below calls it.
void LoadTranslators();
// Empties the registry, first to last, closing each translator's document;
// the next need loads the translators again.
void UnloadTranslators();

// 1 when the information is valid: from the "transInfo" cache entry of the
// file's time, else from getTranslatorInfo (then cached).
int GetTranslatorInfo(JSFilterDoc& translator, ULONGLONG fileTime);
// By the translator's mode: its extensions, always, its run-ifs, never.
bool ShouldTranslate(const JSFilterDoc& translator, const CString& path, const CString& markup, int charSet);
// One run-if expression matches the text: by string (mode 3) or as a
// case-insensitive regular expression; an empty expression ends the search.
bool MatchRunIfs(const JSFilterDoc& translator, const CString& text, int charSet);
// Some translator that runs on its own matches the markup by its run-ifs.
bool MatchTranslatorForMarkup(const char16_t* text, int length);
// The same on a string; a length below 1 takes all of it.
bool IsTranslatableMarkup(const CString& text, int length);
// Any translator's run-ifs match, whatever its mode.
bool MatchAnyTranslatorRunIfs(const CString& text, int charSet);
bool AnyTranslatorAccepts(const CString& text, int charSet);

// Translates the document inside an open translation scope (not command
// documents, nor documents that take no translations); with apply the
// result replaces its content, else the holder (when given) receives it.
// Whether anything was translated.
bool TranslateDocument(const CString& url, CorvelDoc* document, bool apply, bool writerFlag, CString* holder,
                       bool liveData);
// The chain on the given markup, not applied; out receives the result.
bool TranslateMarkupForDocument(const CString& url, CorvelDoc* document, const CString& markup, CString& out);
// The chain on the text of the page file at the path as the document reads
// it, without a translation scope (not for command documents, nor while a
// translator runs); out receives the result. Whether anything was
// translated.
bool TranslateLoadedMarkup(const CString& path, CorvelDoc* document, const CString& markup, CString& out);
// The translator of that exact title on the document, applied whatever its
// mode; nothing when there is none.
void RunTranslatorByTitle(CorvelDoc* document, const CString& title, bool writerFlag, bool liveData);

// 1 when an element of the range has a tag of the -1-ended list.
int RangeContainsAnyTag(const RunRange& range, const int* tagIds);
