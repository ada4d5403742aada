// What a translator's getTranslatorInfo answers: an array of strings (class
// name, title, extensions with their count, run-if expressions with their
// count, mode word, priority), and the form it takes in the file cache.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/translators/translator_doc.h"

// The file cache kind of translator information.
extern const char16_t kTranslatorInfoCacheKind[];

// Fills info from the strings; false when they are unusable (missing or bad
// class name or title, a count that is empty, negative or larger than what
// follows it). "%type%" extensions expand to that document type's
// extensions and "tlt".
bool ParseTranslatorInfo(const std::vector<CString>& strings, TranslatorInfo& info);
// The strings joined with U+0001, and back.
CString JoinTranslatorInfo(const std::vector<CString>& strings);
std::vector<CString> SplitTranslatorInfo(const CString& joined);
