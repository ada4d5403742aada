/*
 * Turns the text of a template comment into a tag id and a row of decoded values.
 * ScanTemplateComment does the recognising and gives offsets into the text; the code here cuts the
 * values out and puts them in their entries.
 */
#include "templates/markup/template_comment_parse.h"

#include "engine/markup/parser/character_references.h"
#include "engine/markup/parser/template_comment.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Attribute names by row entry, from kCommentName on.
constexpr std::u16string_view kFieldNames[] = {u"name", u"type", u"value",    u"passthrough",
                                               u"cond", u"expr", u"template", u"codeoutsidehtmlislocked"};

// The order of kFieldNames must match the enum: "type" has index 1, plus kCommentName gives 2,
// which is kCommentType. Unknown names give -1.
int FieldOf(std::u16string_view name) {
  if (name.empty()) return kCommentUnnamedValue;
  for (size_t i = 0; i < std::size(kFieldNames); ++i) {
    if (CString(name).CompareNoCase(CString(kFieldNames[i])) == 0) return static_cast<int>(i) + kCommentName;
  }
  return -1;
}

}  // namespace

int ParseTemplateComment(std::u16string_view text, const EntityEncoder* decoder, bool* endForm, TemplateCommentRow* row,
                         bool* syntaxError) {
  TemplateCommentScan scan = ScanTemplateComment(text);
  // Library items are the markup parser's: as template structure they are
  // no comment of their own.
  if (scan.tagId == TAG_QV_LIBITEM) scan = TemplateCommentScan();
  if (endForm) *endForm = scan.endForm;
  if (syntaxError) *syntaxError = scan.syntaxError;
  // Without a tag the row keeps what it held before, so callers must test the result first.
  if (!scan.tagId || !row) return scan.tagId;
  row->fill(CString());
  const std::u16string_view keyword = TemplateCommentKeyword(scan.tagId, scan.endForm);
  (*row)[kCommentKeyword] =
      keyword.empty() ? CString(text.substr(scan.keywordStart, scan.keywordEnd - scan.keywordStart)) : CString(keyword);
  bool filled[std::tuple_size_v<TemplateCommentRow>] = {};
  for (const TemplateCommentAttribute& attribute : scan.attributes) {
    const int field = FieldOf(text.substr(attribute.nameStart, attribute.nameEnd - attribute.nameStart));
    // A separate flag is needed because an empty value counts too: after name="" a later name="b"
    // is ignored.
    if (field < 0 || filled[field]) continue;
    filled[field] = true;
    const std::u16string_view value = text.substr(attribute.valueStart, attribute.valueEnd - attribute.valueStart);
    (*row)[field] = CString(DecodeCharacterReferences(value, decoder));
  }
  return scan.tagId;
}
