/*
 * Turns the flat list of strings that describes a translator into a TranslatorInfo, and packs such
 * a list into one string and back. The list is positional: class name, title, a count with its
 * extensions, a count with its run-if entries, the mode word and the priority. ParseTranslatorInfo
 * walks it with one index, and each count moves that index past its entries. The list may stop
 * after the title or after any later group, and the defaults then stand.
 */
#include "script/translators/translator_info.h"
#include "foundation/files/site_file_endings.h"

#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"

const char16_t kTranslatorInfoCacheKind[] = u"transInfo";

namespace {

constexpr char16_t kSeparator = u'\1';
constexpr char16_t kClassNameCharacters[] = u"-_1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A name reading "undefined", JavaScript's text for a missing value, is refused in any case.
bool IsUsableClassName(const CString& name) {
  if (name.IsEmpty() || name.CompareNoCase(u"undefined") == 0) return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    // The size less one leaves out the literal's closing null, so a null character in a name is
    // refused too.
    if (!std::char_traits<char16_t>::find(kClassNameCharacters, std::size(kClassNameCharacters) - 1, name[i])) {
      return false;
    }
  }
  return true;
}

// A decimal number, blanks around it allowed; false for anything else.
bool ParseDecimal(const CString& text, int& value) {
  CString trimmed = text;
  trimmed.Trim();
  int i = 0;
  const bool negative = i < trimmed.GetLength() && trimmed[i] == u'-';
  if (negative) ++i;
  if (i >= trimmed.GetLength()) return false;
  long long number = 0;
  for (; i < trimmed.GetLength(); ++i) {
    if (trimmed[i] < u'0' || trimmed[i] > u'9') return false;
    number = number * 10 + (trimmed[i] - u'0');
    // Checked after each digit, so a long run of digits cannot overflow the 64-bit sum. The limit
    // applies before the sign, so -2147483647 is the lowest value accepted.
    if (number > 0x7FFFFFFF) return false;
  }
  value = static_cast<int>(negative ? -number : number);
  return true;
}

// A count of entries that must all follow it.
bool ParseCount(const std::vector<CString>& strings, size_t at, int& count) {
  // With 4 strings and the count at index 2, one entry can follow, so a count of 2 is refused. The
  // index must lie inside the list, or the subtraction would wrap.
  return ParseDecimal(strings[at], count) && count >= 0 && static_cast<size_t>(count) <= strings.size() - at - 1;
}

void AddExtension(const CString& entry, TranslatorInfo& info) {
  if (entry == u"*.*" || entry == u"*") {
    info.allFiles = true;
    info.extensions.push_back(entry);
    return;
  }
  if (entry.GetLength() >= 2 && entry[0] == u'%') {
    // Drops the first and last characters, so "%ASP%" looks up the document type "ASP" and adds
    // all its extensions. An unknown type adds nothing.
    const CString typeName = entry.Mid(1, entry.GetLength() - 2);
    const BlankDocumentProfile* type = FindDocumentType(typeName);
    if (!type) return;
    for (POSITION at = type->extensions.GetHeadPosition(); at;) info.extensions.push_back(type->extensions.GetNext(at));
    info.extensions.push_back(TemplateFileExtension().Mid(1));
    return;
  }
  info.extensions.push_back(entry);
}

int ModeOf(const CString& word, int runIfCount) {
  if (word.CompareNoCase(u"byExtension") == 0) return kTranslateByExtension;
  if (word.CompareNoCase(u"allFiles") == 0) return kTranslateAllFiles;
  // Matching by expression or string needs something to match, so without run-if entries the
  // translator falls back to running on request.
  if (word.CompareNoCase(u"byExpression") == 0) return runIfCount ? kTranslateByExpression : kTranslateOnRequest;
  if (word.CompareNoCase(u"byString") == 0) return runIfCount ? kTranslateByString : kTranslateOnRequest;
  return kTranslateOnRequest;
}

}  // namespace

// For "Asp", "ASP", "2", "asp", "htm", "1", "x", "byString", "10" the index goes from 2 to 5 for
// the run-if count, then to 7 for the mode and 8 for the priority. A false return can leave info
// partly filled.
bool ParseTranslatorInfo(const std::vector<CString>& strings, TranslatorInfo& info) {
  info = TranslatorInfo{};
  if (strings.size() < 2 || !IsUsableClassName(strings[0]) || strings[1].IsEmpty()) return false;
  info.className = strings[0];
  info.title = strings[1];
  size_t at = 2;
  if (at >= strings.size()) return true;
  int extensionCount = 0;
  if (!ParseCount(strings, at, extensionCount)) return false;
  // A count of zero means every file, not none.
  if (extensionCount == 0) info.allFiles = true;
  for (int i = 0; i < extensionCount; ++i) AddExtension(strings[at + 1 + static_cast<size_t>(i)], info);
  at += 1 + static_cast<size_t>(extensionCount);
  if (at >= strings.size()) return true;
  int runIfCount = 0;
  if (!ParseCount(strings, at, runIfCount)) return false;
  info.runIfs.assign(strings.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     strings.begin() + static_cast<std::ptrdiff_t>(at + 1 + static_cast<size_t>(runIfCount)));
  at += 1 + static_cast<size_t>(runIfCount);
  if (at >= strings.size()) return true;
  info.mode = ModeOf(strings[at], runIfCount);
  if (++at >= strings.size()) return true;
  int priority = 0;
  // An unreadable priority is no error; the default of 50 stays.
  if (ParseDecimal(strings[at], priority)) info.priority = priority;
  return true;
}

// Entries must not contain the separator, or splitting would cut them in two.
CString JoinTranslatorInfo(const std::vector<CString>& strings) {
  CString joined;
  for (size_t i = 0; i < strings.size(); ++i) {
    if (i) joined += kSeparator;
    joined += strings[i];
  }
  return joined;
}

// Empty entries survive: "a", "", "b" comes back as three strings. An empty input gives one empty
// string, which ParseTranslatorInfo refuses as too short.
std::vector<CString> SplitTranslatorInfo(const CString& joined) {
  std::vector<CString> strings;
  int start = 0;
  for (int at = joined.Find(kSeparator); at >= 0; at = joined.Find(kSeparator, start)) {
    strings.push_back(joined.Mid(start, at - start));
    start = at + 1;
  }
  strings.push_back(joined.Mid(start));
  return strings;
}
