// The text forms the link scanner reads and rebuilds: server-side include
// comments, META refresh contents, the escaped markup of locked regions and
// movie parameter names.
#include <string_view>

#include "engine/document/commands/link_finder.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/chartype.h"

namespace {

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && pl::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Stops at the terminating zero at the latest, so the result can be dereferenced without a further
// test.
const char16_t* SkipBlanks(const char16_t* at) {
  while (*at && std::iswspace(*at)) ++at;
  return at;
}

}  // namespace

// The opening "<" and "!" are optional, so a text holding the whole comment and one that starts at
// its two dashes both pass. The keyword is compared together with the space after it, so
// "#includes" gives false.
bool ParseSSIIncludeComment(const CString& marker, const CString& text) {
  if (marker != u"!") return false;
  const char16_t* at = SkipBlanks(text.GetString());
  if (*at == u'<') ++at;
  if (*at == u'!') ++at;
  // The second character is read only once the first proved to be a dash, which keeps the test
  // inside a text that ends here.
  if (at[0] != u'-' || at[1] != u'-') return false;
  at = SkipBlanks(at + 2);
  return StartsWithNoCase(at, u"#include ");
}

// Gives the first non-blank character after the first "#include", or null when only blanks follow;
// a non-null result therefore never points at the terminating zero.
const char16_t* FindIncludeKeyword(const char16_t* text) {
  const std::u16string_view view(text);
  for (size_t at = 0; at + 8 <= view.size(); ++at) {
    if (pl::CompareNoCase(view.substr(at, 8), u"#include") != 0) continue;
    const char16_t* after = SkipBlanks(text + at + 8);
    return *after ? after : nullptr;
  }
  return nullptr;
}

// Takes the first double quote after the first "=". When that quote is the last character, the
// result points at the terminating zero, which callers must test before stepping further.
const char16_t* FindQuotedValueStart(const char16_t* text) {
  const std::u16string_view view(text);
  const size_t equals = view.find(u'=');
  if (equals == std::u16string_view::npos) return nullptr;
  const size_t quote = view.find(u'"', equals);
  return quote == std::u16string_view::npos ? nullptr : text + quote + 1;
}

const char16_t* FindDoubleQuote(const char16_t* text) {
  const std::u16string_view view(text);
  const size_t quote = view.find(u'"');
  return quote == std::u16string_view::npos ? nullptr : text + quote;
}

namespace {

// The target's span in text, after the keyword "virtual" or "file".
bool FindIncludeTarget(const CString& text, int& keywordAt, int& keywordLength, int& start, int& end, bool& isVirtual) {
  // In --#include file="a.htm" the keyword is at 11 with length 4, and the target runs from 17 up
  // to the closing quote at 22; end is exclusive.
  const char16_t* base = text.GetString();
  const char16_t* keyword = FindIncludeKeyword(base);
  if (!keyword) return false;
  if (StartsWithNoCase(keyword, u"virtual")) {
    isVirtual = true;
    keywordLength = 7;
  } else if (StartsWithNoCase(keyword, u"file")) {
    isVirtual = false;
    keywordLength = 4;
  } else {
    return false;
  }
  keywordAt = static_cast<int>(keyword - base);
  const char16_t* value = FindQuotedValueStart(base);
  // An empty rest is refused here because the next search starts one character further on.
  if (!value || !*value) return false;
  // The closing quote is looked for from the value's second character.
  const char16_t* close = FindDoubleQuote(value + 1);
  if (!close) return false;
  start = static_cast<int>(value - base);
  end = static_cast<int>(close - base);
  return true;
}

}  // namespace

// The target comes back without its quotes. It is written only on success, while isVirtual may
// already be set when the result is false.
bool GetSSIIncludeTarget(const CString& text, CString& target, bool& isVirtual) {
  int keywordAt = 0, keywordLength = 0, start = 0, end = 0;
  if (!FindIncludeTarget(text, keywordAt, keywordLength, start, end, isVirtual)) return false;
  target = text.Mid(start, end - start);
  return true;
}

bool RebuildSSIInclude(const CString& newTarget, const CString& oldText, CString& newText) {
  int keywordAt = 0, keywordLength = 0, start = 0, end = 0;
  bool isVirtual = false;
  if (!FindIncludeTarget(oldText, keywordAt, keywordLength, start, end, isVirtual)) return false;
  // A "file" include cannot name a path from the site root, so a new target starting with "/"
  // turns the keyword into "virtual". An include that was virtual stays so.
  const bool virtualNow = isVirtual || (!newTarget.IsEmpty() && newTarget[0] == u'/');
  // The text between keyword and value, such as =", is copied as it stood, and the tail begins
  // with the closing quote.
  newText = oldText.Left(keywordAt) + (virtualNow ? u"virtual" : u"file") +
            oldText.Mid(keywordAt + keywordLength, start - keywordAt - keywordLength) + newTarget + oldText.Mid(end);
  return true;
}

// For "5; URL= page.htm" the keyword is found at 3 and the blank at 7 is skipped, giving 8. With
// nothing after "url=" the result is the length of the content, not -1.
int FindRefreshURL(const CString& content) {
  CString lower = content;
  lower.MakeLower();
  const int at = lower.Find(u"url=");
  if (at < 0) return -1;
  int url = at + 4;
  while (url < content.GetLength() && std::iswspace(content[url])) ++url;
  return url;
}

// Once the run proves to be a refresh, content is filled even if it holds no address; urlAt is
// then -1 and the result false.
bool IsMetaRefresh(Run* run, CString& content, int& urlAt) {
  if (!run || run->kind != RUN_EMPTY_TAG) return false;
  const char16_t* equiv = AttrList::GetStringValue(&run->attrs, ATTR_HTTP_EQUIV, nullptr);
  if (!equiv || CString(equiv).CompareNoCase(u"refresh") != 0) return false;
  content = AttrList::GetStringValue(&run->attrs, ATTR_CONTENT, u"");
  urlAt = FindRefreshURL(content);
  return urlAt >= 0;
}

bool GetMetaRefreshURL(Run* run, int& urlAt) {
  CString content;
  return IsMetaRefresh(run, content, urlAt);
}

bool IsMovieParamName(const CString& name) {
  return name.CompareNoCase(u"src") == 0 || name.CompareNoCase(u"FILENAME") == 0 || name.CompareNoCase(u"movie") == 0;
}
