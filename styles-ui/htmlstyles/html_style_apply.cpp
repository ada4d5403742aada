/*
 * Puts an HTML style onto a page's selection and, the other way round, reads a style from it.
 * ApplyHStyle checks the selection and opens one edit; inside it the block format, the font
 * attributes and the inline tags are changed in that order. Those steps fetch the selection anew
 * through Current, as each change may move the runs. HStyleFromSelection only reads, so one range
 * serves it throughout. Both directions share the font table and the tag bits.
 */
#include "styles-ui/htmlstyles/html_style_apply.h"

#include <iterator>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"

namespace {

constexpr int kApplyHStyleOpcode = 223;
// HasAlignment answers 1 to this query when there is no alignment, so callers test for != 1 to
// learn that there is one.
constexpr int kNoAlignmentQuery = 1;

// The selection command's alignment codes by the style's alignment index:
// none removes.
constexpr int kAlignmentCodes[] = {3, 0, 1, 2, 4};
// The selection command's alignment query codes by the same index.
constexpr int kAlignmentQueries[] = {kNoAlignmentQuery, 2, 3, 4, 5};

// Format 0 also gives P, which ApplyBlock relies on when it replaces a format with none. Format 3
// gives TAG_H1 + 1, the H2 tag; this needs the six heading ids to be consecutive.
int FormatTag(int format) {
  if (format <= 1) return TAG_P;
  if (format <= 7) return TAG_H1 + (format - 2);
  return TAG_PRE;
}

// The inverse of FormatTag for 1 to 8: H3 gives 2 + 2 = 4. Other tags give 0, no format.
int FormatOfTag(int tag) {
  if (tag == TAG_P) return 1;
  if (tag >= TAG_H1 && tag <= TAG_H1 + 5) return 2 + (tag - TAG_H1);
  if (tag == TAG_PRE) return 8;
  return 0;
}

int InlineTagId(int bit) { return TagNameToId(kHStyleInlineTags[bit].tag, false); }

// Ties an attribute id to the HStyle member holding its value, so that applying and reading can
// loop over one table.
struct FontAttribute {
  int id;
  CString HStyle::*field;
};
constexpr FontAttribute kFontAttributes[] = {
    {ATTR_FACE, &HStyle::font}, {ATTR_SIZE, &HStyle::size}, {ATTR_COLOR, &HStyle::color}};

// The range's value of the font attribute; has tells whether any part of
// the range has one (mixed values included).
CString FontValue(SelectionCommand& command, const RunRange& range, int attribute, bool& has) {
  CString value;
  bool alike = true;
  if (attribute == ATTR_FACE)
    alike = command.GetFontFace(range, value, true) != 0;
  else if (attribute == ATTR_SIZE)
    alike = command.GetFontSize(range, value);
  else
    alike = command.GetFontColor(range, value);
  // Mixed values return an empty text but still set has. A replacing style can then remove them,
  // while a style read from the selection does not pick up one of several values.
  has = !alike || !value.IsEmpty();
  return alike ? value : CString();
}

// Each change moves the runs: the next one works on the page's selection
// as the change left it.
RunRange Current(CorvelDoc& doc) {
  RunRange range;
  doc.GetSelection(&range);
  return range;
}

void ApplyBlock(CorvelDoc& doc, SelectionCommand& command, const HStyle& style) {
  Run* block = nullptr;
  RunRange range = Current(doc);
  command.GetParagraphFormat(range, &block);
  const bool hasFormat = block != nullptr;
  // The format is set when the style names one, when replacing has an old one to reset to P, or
  // when an alignment needs a block and there is none. An adding style with only an alignment
  // therefore leaves an H1 as it is but turns bare text into a P.
  if (style.format != 0 || (style.replace && hasFormat) || (!hasFormat && style.align != 0)) {
    command.SetParagraphFormat(range, FormatTag(style.format));
    range = Current(doc);
  }
  // Asked only after the format change, on the range as that change left it.
  const bool hasAlignment = command.HasAlignment(range, kNoAlignmentQuery) != 1;
  // With align 0 the code sent is 3, which removes the alignment.
  if (style.align != 0 || (style.replace && hasAlignment)) command.SetAlignment(range, kAlignmentCodes[style.align]);
}

void ApplyFont(CorvelDoc& doc, SelectionCommand& command, const HStyle& style) {
  for (const FontAttribute& attribute : kFontAttributes) {
    const CString& value = style.*attribute.field;
    const RunRange range = Current(doc);
    if (!value.IsEmpty()) {
      command.ApplyFontAttribute(range, TAG_FONT, attribute.id, value, false, false);
      continue;
    }
    bool has = false;
    FontValue(command, range, attribute.id, has);
    // An empty value means the style does not name this attribute: replacing takes it off if the
    // range has it, adding leaves it.
    if (style.replace && has) command.RemoveFontAttribute(range, TAG_FONT, attribute.id, false);
  }
}

void ApplyTags(CorvelDoc& doc, SelectionCommand& command, const HStyle& style) {
  const int count = static_cast<int>(std::size(kHStyleInlineTags));
  // Clearing first: taking off a tag may take its twin (B for STRONG) too,
  // which a set bit then puts back.
  if (style.replace) {
    for (int bit = 0; bit < count; ++bit) {
      // Removing a tag the range does not have changes nothing.
      if (!(style.tags & (1u << bit))) command.RemoveCharacterMarkup(Current(doc), InlineTagId(bit), false);
    }
  }
  for (int bit = 0; bit < count; ++bit) {
    const RunRange range = Current(doc);
    const int tag = InlineTagId(bit);
    // Anything but 1 means the range does not wholly have the tag, so it is applied; a range that
    // has it is left as it is.
    if ((style.tags & (1u << bit)) && command.HasCharacterMarkup(range, tag) != 1)
      command.ApplyCharacterMarkup(range, tag, false);
  }
}

// Climbs the parents from the position's run. The body itself counts as inside, and a null run
// gives false.
bool InsideBody(const Run* body, const RunPos& at) {
  for (const Run* run = at.run; run; run = run->parent)
    if (run == body) return true;
  return false;
}

bool InBody(CorvelDoc& doc, const RunRange& range) {
  // A page without a body run answers false here, so no style can be applied to it.
  const Run* body = doc.GetBodyRun();
  return body && range.IsValid() && (InsideBody(body, range.start) || InsideBody(body, range.end));
}

}  // namespace

bool ApplyHStyle(CorvelDoc& doc, const HStyle& style) {
  EditDescriptor descriptor(kApplyHStyleOpcode);
  // The style's name goes into the script text of the undo step.
  descriptor.FormatScript(1, {style.name});
  const RunRange range = Current(doc);
  // Both refusals come before any change, and this one before BeginEdit, so a refused style adds
  // no undo step.
  if (!InBody(doc, range)) return false;
  if (FAILED(doc.BeginEdit(range, descriptor))) return false;
  SelectionCommand command(doc);
  // A selection style leaves the block alone; its font and tags are applied like those of a
  // paragraph style.
  if (!style.selectionStyle) ApplyBlock(doc, command, style);
  ApplyFont(doc, command, style);
  ApplyTags(doc, command, style);
  // Closes the edit that holds all the changes above, which makes them a single undo step.
  doc.EndEdit();
  return true;
}

HStyle HStyleFromSelection(CorvelDoc& doc) {
  const RunRange range = Current(doc);
  SelectionCommand command(doc);
  HStyle style;
  for (const FontAttribute& attribute : kFontAttributes) {
    bool has = false;
    style.*attribute.field = FontValue(command, range, attribute.id, has);
  }
  for (int bit = 0; bit < static_cast<int>(std::size(kHStyleInlineTags)); ++bit) {
    // Only a tag around the whole range sets its bit; one on part of the selection is left out.
    if (command.HasCharacterMarkup(range, InlineTagId(bit)) == 1) style.tags |= static_cast<uint16_t>(1u << bit);
  }
  Run* block = nullptr;
  // Without a single answer for the block, or for a tag FormatOfTag does not know, format stays 0.
  if (command.GetParagraphFormat(range, &block) == 1 && block) style.format = FormatOfTag(block->tag);
  // Left is also what a block without an alignment answers.
  if (command.HasAlignment(range, kNoAlignmentQuery) != 1) {
    for (int align = 1; align < static_cast<int>(std::size(kAlignmentQueries)); ++align) {
      // The query code is the index plus one: a right-aligned block answers 1 to query 4, which
      // gives align 3.
      if (command.HasAlignment(range, kAlignmentQueries[align]) == 1) style.align = align;
    }
  }
  return style;
}
