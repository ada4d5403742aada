/*
 * Recognises comments that stand for template elements by trying the rows of one keyword table
 * against the text behind the leading dashes and white space. The scan hands the end of a matched
 * begin keyword to the attribute reader, which hands each value to the quote reader; all of them
 * work with offsets into the same text and copy none of it. Version markers are tried once the
 * whole table has failed. The two lookups by tag read the same table, so a new row changes
 * scanning, spelling and the enclosing test together.
 */
#include "engine/markup/parser/template_comment.h"

#include "engine/model/names/tag_ids.h"
#include "platform/base/strings/blank_chars.h"

namespace {

enum class Match { kExact, kAnyCase };

struct Keyword {
  std::u16string_view text;
  int tagId;
  bool closes;
  // Also decides about a leading "#": the scan passes one over for kExact rows only, as the
  // kAnyCase rows spell their own.
  Match match;
};

// Searched in this order: a keyword that begins another comes after it.
constexpr Keyword kKeywords[] = {
    {u"#BeginTemplate", TAG_QV_TEMPLATE, false, Match::kAnyCase},
    {u"#EndTemplate", TAG_QV_TEMPLATE, true, Match::kAnyCase},
    {u"#BeginEditable", TAG_QV_EDITABLE, false, Match::kAnyCase},
    {u"#EndEditable", TAG_QV_EDITABLE, true, Match::kAnyCase},
    {u"#BeginLibraryItem", TAG_QV_LIBITEM, false, Match::kAnyCase},
    {u"#EndLibraryItem", TAG_QV_LIBITEM, true, Match::kAnyCase},
    {u"TemplateBeginEditable", TAG_QVTEMPLATE_EDITABLE, false, Match::kExact},
    {u"TemplateEndEditable", TAG_QVTEMPLATE_EDITABLE, true, Match::kExact},
    {u"TemplateParam", TAG_QVTEMPLATE_PARAM, false, Match::kExact},
    {u"TemplateBeginRepeat", TAG_QVTEMPLATE_REPEAT, false, Match::kExact},
    {u"TemplateEndRepeat", TAG_QVTEMPLATE_REPEAT, true, Match::kExact},
    {u"TemplateBeginPassthroughRepeat", TAG_QVTEMPLATE_PASSTHROUGHREPEAT, false, Match::kExact},
    {u"TemplateEndPassthroughRepeat", TAG_QVTEMPLATE_PASSTHROUGHREPEAT, true, Match::kExact},
    {u"TemplateBeginIf", TAG_QVTEMPLATE_IF, false, Match::kExact},
    {u"TemplateEndIf", TAG_QVTEMPLATE_IF, true, Match::kExact},
    {u"TemplateBeginPassthroughIf", TAG_QVTEMPLATE_PASSTHROUGHIF, false, Match::kExact},
    {u"TemplateEndPassthroughIf", TAG_QVTEMPLATE_PASSTHROUGHIF, true, Match::kExact},
    {u"TemplateBeginMultipleIf", TAG_QVTEMPLATE_MULTIPLEIF, false, Match::kExact},
    {u"TemplateEndMultipleIf", TAG_QVTEMPLATE_MULTIPLEIF, true, Match::kExact},
    {u"TemplateBeginPassthroughMultipleIf", TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF, false, Match::kExact},
    {u"TemplateEndPassthroughMultipleIf", TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF, true, Match::kExact},
    {u"TemplateBeginIfClause", TAG_QVTEMPLATE_IFCLAUSE, false, Match::kExact},
    {u"TemplateEndIfClause", TAG_QVTEMPLATE_IFCLAUSE, true, Match::kExact},
    {u"TemplateBeginPassthroughIfClause", TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE, false, Match::kExact},
    {u"TemplateEndPassthroughIfClause", TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE, true, Match::kExact},
    {u"TemplateExpr", TAG_QVTEMPLATE_EXPR, false, Match::kExact},
    {u"TemplatePassthroughExpr", TAG_QVTEMPLATE_PASSTHROUGHEXPR, false, Match::kExact},
    {u"TemplateInfo", TAG_QVTEMPLATE_INFO, false, Match::kExact},
    {u"InstanceBeginEditable", TAG_QVTINSTANCE_EDITABLE, false, Match::kExact},
    {u"InstanceEndEditable", TAG_QVTINSTANCE_EDITABLE, true, Match::kExact},
    {u"InstanceParam", TAG_QVTINSTANCE_PARAM, false, Match::kExact},
    {u"InstanceBeginRepeat", TAG_QVTINSTANCE_REPEAT, false, Match::kExact},
    {u"InstanceEndRepeat", TAG_QVTINSTANCE_REPEAT, true, Match::kExact},
    {u"InstanceBeginRepeatEntry", TAG_QVTINSTANCE_REPEATENTRY, false, Match::kExact},
    {u"InstanceEndRepeatEntry", TAG_QVTINSTANCE_REPEATENTRY, true, Match::kExact},
    {u"InstanceBegin", TAG_QVTINSTANCE_FILEINSTANCE, false, Match::kExact},
    {u"InstanceEnd", TAG_QVTINSTANCE_FILEINSTANCE, true, Match::kExact},
};

// Both spellings are listed because these are compared without the step that passes over a "#".
constexpr std::u16string_view kVersionMarkers[] = {u"#TL5", u"#TL6", u"TL5", u"TL6"};

bool IsWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Folds ASCII letters only; any other character has to be equal as it stands.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWith(std::u16string_view text, size_t at, std::u16string_view word, Match match) {
  // The subtraction is unsigned, so at must not lie beyond the text's end; at the end itself it
  // gives 0 and a word with characters fails.
  if (text.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    const char16_t c = text[at + k];
    if (match == Match::kExact ? c != word[k] : Fold(c) != Fold(word[k])) return false;
  }
  return true;
}

}  // namespace

bool MatchCommentKeyword(std::u16string_view keyword, std::u16string_view text, size_t pos, bool exact,
                         bool hashAllowed, size_t* end) {
  const Match match = exact ? Match::kExact : Match::kAnyCase;
  size_t at = pos;
  // In "#InstanceParam" this moves at from 0 to 1, so the keyword's 13 characters end at 14.
  if (hashAllowed && !keyword.starts_with(u'#') && at < text.size() && text[at] == u'#') ++at;
  if (!StartsWith(text, at, keyword, match)) return false;
  const size_t after = at + keyword.size();
  // This check, not the table's order, tells a keyword from a longer one. For
  // "TemplateBeginIfClause" the row "TemplateBeginIf" is tried first, fits its 15 characters and
  // is refused because "C" follows.
  if (after < text.size() && IsWordChar(text[after])) return false;
  // Written on a match only, so a caller's value survives a failure; null is allowed.
  if (end) *end = after;
  return true;
}

// On failure pos is unchanged, but the quote and valueStart may already be filled in, so the
// attribute counts only when the result is true.
bool ReadQuotedValue(std::u16string_view text, size_t* pos, TemplateCommentAttribute* attribute) {
  size_t i = *pos;
  if (i >= text.size() || (text[i] != u'"' && text[i] != u'\'')) return false;
  attribute->quote = text[i];
  attribute->valueStart = ++i;
  // Looks for the same quote character that opened the value, so the other kind may stand inside
  // it. An empty value gives valueStart equal to valueEnd.
  const size_t close = text.find(attribute->quote, i);
  if (close == std::u16string_view::npos) return false;
  attribute->valueEnd = close;
  *pos = close + 1;
  return true;
}

// Reads ahead with i and moves end only at the top of a round, which is why a failure in
// mid-attribute leaves end behind the last whole one. Attributes read before the error stay in
// out.
bool ParseCommentAttributes(std::u16string_view text, size_t* end, std::vector<TemplateCommentAttribute>* out) {
  size_t i = *end;
  for (;;) {
    const size_t formStart = i;
    *end = formStart;
    while (i < text.size() && IsHtmlSpace(text[i])) ++i;
    // By now i is past the white space but end is not, so the blanks before the closing dashes
    // still belong to the remaining text.
    if (i == text.size() || text[i] == u'-') return true;
    // Both name offsets start at i, which gives a value without a name its empty span; only the
    // branch below moves nameEnd.
    TemplateCommentAttribute attribute{formStart, i, i, 0, 0, 0};
    if (text[i] != u'"' && text[i] != u'\'') {
      while (i < text.size() && text[i] != u'=') {
        // White space is refused even directly before the "=", so name = "x" is an error while
        // name="x" is not.
        if (IsHtmlSpace(text[i]) || text[i] == u'"' || text[i] == u'\'' || text[i] == u'-') return false;
        ++i;
      }
      if (i == text.size()) return false;
      // The name ends at the "=", and i steps over it to where the quote must open.
      attribute.nameEnd = i++;
    }
    if (!ReadQuotedValue(text, &i, &attribute)) return false;
    out->push_back(attribute);
  }
}

// The first row that matches settles the result. When nothing does, tagId stays 0 and only
// keywordStart tells anything about the text.
TemplateCommentScan ScanTemplateComment(std::u16string_view text) {
  TemplateCommentScan scan;
  size_t pos = 0;
  while (pos < text.size() && text[pos] == u'-') ++pos;
  while (pos < text.size() && IsHtmlSpace(text[pos])) ++pos;
  scan.keywordStart = pos;
  for (const Keyword& keyword : kKeywords) {
    const bool exact = keyword.match == Match::kExact;
    size_t end = 0;
    if (!MatchCommentKeyword(keyword.text, text, pos, exact, exact, &end)) continue;
    scan.tagId = keyword.tagId;
    scan.endForm = keyword.closes;
    scan.keywordEnd = scan.attributesEnd = end;
    // attributesEnd goes in as the keyword's end and comes back as the end of the attributes. The
    // tag id is kept on a syntax error, so callers have to look at both fields.
    if (!keyword.closes) scan.syntaxError = !ParseCommentAttributes(text, &scan.attributesEnd, &scan.attributes);
    return scan;
  }
  for (std::u16string_view marker : kVersionMarkers) {
    // No word boundary is asked for here, so a marker also matches when a letter or digit follows
    // it.
    if (StartsWith(text, pos, marker, Match::kAnyCase)) {
      scan.tagId = TAG_QV_TL6;
      scan.keywordEnd = scan.attributesEnd = pos + marker.size();
      return scan;
    }
  }
  return scan;
}

// The view points at a literal in the table and stays valid for the whole run of the program. A
// tag with only a begin row gives the empty view when closes is true.
std::u16string_view TemplateCommentKeyword(int tagId, bool closes) {
  for (const Keyword& keyword : kKeywords) {
    if (keyword.tagId == tagId && keyword.closes == closes) return keyword.text;
  }
  return {};
}

// A closing row is the sign of an enclosing tag, so tags with a begin row alone, such as
// TAG_QVTEMPLATE_PARAM, give false.
bool IsEnclosingTemplateCommentTag(int tagId) {
  for (const Keyword& keyword : kKeywords) {
    if (keyword.tagId == tagId && keyword.closes) return true;
  }
  return false;
}
