/*
 * Supplies the built-in layout and parsing record of a tag. The records are written as a sparse
 * list of rows, mostly sharing a few common shapes, and are spread once into an array indexed by
 * tag id. A look-up is then a range check and an index. Tags without a row, and ids outside the
 * built-in range, get an empty record.
 */
#include "engine/model/tag_rules/tag_format.h"

#include <array>

#include "engine/model/names/tag_ids.h"

namespace {

struct FormatRow {
  int tag;
  TagFormat format;
};

// Blocks stand on lines of their own; containers of rows and items also put
// their content on lines of its own.
constexpr TagFormat kLine{0, 1, 1, 0, 0};
// The numbers after the flags are line breaks before the tag, after it, before its contents and
// after them.
constexpr TagFormat kBox{0, 1, 1, 1, 1};
constexpr TagFormat kEmptyLine{kTagFormatEmpty, 1, 1, 0, 0};
constexpr TagFormat kEmptyInline{kTagFormatEmpty, 0, 0, 0, 0};
// Asks for no breaks inside the element, since a break added there would become part of its raw
// text.
constexpr TagFormat kRawBox{kTagFormatRawText, 1, 1, 0, 0};

// The order of rows does not matter, but a second row for a tag would replace the first. Each tag
// must be a built-in id, as it is used as an index unchecked.
constexpr FormatRow kFormatRows[] = {
    {TAG_HTML, {kTagFormatImpliable, 0, 1, 1, 1}},
    {TAG_HEAD, {kTagFormatImpliable, 0, 1, 1, 1}},
    {TAG_BODY, {kTagFormatImpliable, 1, 1, 1, 1}},
    {TAG_TBODY, {kTagFormatImpliable, 1, 1, 1, 1}},
    {TAG_TITLE, kLine},
    {TAG_SCRIPT, kRawBox},
    {TAG_STYLE, kRawBox},
    {TAG_SERVER, kRawBox},
    {TAG_TEXTAREA, {kTagFormatRawText | kTagFormatDecodedRawText, 0, 0, 0, 0}},
    {TAG_PRE, {kTagFormatPreformatted, 1, 1, 0, 0}},
    {TAG_BR, {kTagFormatEmpty, 0, 1, 0, 0}},
    {TAG_WBR, kEmptyInline},
    {TAG_IMG, kEmptyInline},
    {TAG_INPUT, kEmptyInline},
    {TAG_EMBED, kEmptyInline},
    {TAG_BASEFONT, kEmptyInline},
    {TAG_SPOT, kEmptyInline},
    {TAG_AREA, kEmptyLine},
    {TAG_BASE, kEmptyLine},
    {TAG_BGSOUND, kEmptyLine},
    {TAG_COL, kEmptyLine},
    {TAG_FRAME, kEmptyLine},
    {TAG_HR, kEmptyLine},
    {TAG_ISINDEX, kEmptyLine},
    {TAG_LINK, kEmptyLine},
    {TAG_META, kEmptyLine},
    {TAG_NEXTID, kEmptyLine},
    {TAG_PARAM, kEmptyLine},
    {TAG_QV_BEGINLOCK, kEmptyInline},
    {TAG_QV_ENDLOCK, kEmptyInline},
    {TAG_QVTEMPLATE_EXPR, kEmptyInline},
    {TAG_QVTEMPLATE_PARAM, kEmptyLine},
    {TAG_QVTEMPLATE_PASSTHROUGHEXPR, kEmptyInline},
    {TAG_QVTINSTANCE_PARAM, kEmptyLine},
    {TAG_P, kLine},
    {TAG_H1, kLine},
    {TAG_H2, kLine},
    {TAG_H3, kLine},
    {TAG_H4, kLine},
    {TAG_H5, kLine},
    {TAG_H6, kLine},
    {TAG_ADDRESS, kLine},
    {TAG_LI, kLine},
    {TAG_DT, kLine},
    {TAG_DD, kLine},
    {TAG_CAPTION, kLine},
    {TAG_LEGEND, kLine},
    {TAG_OPTION, kLine},
    {TAG_TD, kLine},
    {TAG_TH, kLine},
    {TAG_DIV, kBox},
    {TAG_CENTER, kBox},
    {TAG_BLOCKQUOTE, kBox},
    {TAG_FORM, kBox},
    {TAG_FIELDSET, kBox},
    {TAG_UL, kBox},
    {TAG_OL, kBox},
    {TAG_DIR, kBox},
    {TAG_MENU, kBox},
    {TAG_DL, kBox},
    {TAG_TABLE, kBox},
    {TAG_THEAD, kBox},
    {TAG_TFOOT, kBox},
    {TAG_TR, kBox},
    {TAG_COLGROUP, kBox},
    {TAG_SELECT, kBox},
    {TAG_OPTGROUP, kBox},
    {TAG_MAP, kBox},
    {TAG_OBJECT, kBox},
    {TAG_APPLET, kBox},
    {TAG_NOSCRIPT, kBox},
    {TAG_NOFRAMES, kBox},
    {TAG_FRAMESET, kBox},
    {TAG_LAYER, kBox},
};

const std::array<TagFormat, kBuiltInTagCount>& FormatTable() {
  // Filled on the first call. Value-initialising the array gives tags without a row the empty
  // record.
  static const std::array<TagFormat, kBuiltInTagCount> table = [] {
    std::array<TagFormat, kBuiltInTagCount> formats{};
    for (const FormatRow& row : kFormatRows) formats[row.tag] = row.format;
    return formats;
  }();
  return table;
}

}  // namespace

// Returns a reference to static storage, so callers may keep it. A negative or run-time id gets
// the shared empty record.
const TagFormat& BuiltInTagFormat(int tagId) {
  static const TagFormat none;
  if (tagId < 0 || tagId >= kBuiltInTagCount) return none;
  return FormatTable()[tagId];
}
