/*
 * Formatting calls are sorted here by the shape of their range. A range with extent is handed to
 * an edit context that runs between BeginEdit and EndEdit, while a caret goes through CaretChange,
 * which alters the pending formatting state and records a history step. Both paths carry an
 * EditDescriptor built by the descriptor functions, so the history reads the same for either. In
 * style mode with a page sheet, the font operations keep their edit open around the clean-up as
 * well, and the clean-up asks the document for its selection again before each step.
 */
#include "engine/edit/markup/doc_character_markup.h"

#include <functional>
#include <vector>

#include "engine/css/sheets/style_folder.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/markup/apply_char_context.h"
#include "engine/edit/markup/apply_font_context.h"
#include "engine/edit/markup/remove_char_context.h"
#include "engine/edit/styles/doc_font_styles.h"
#include "engine/edit/styles/font_style_properties.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"

namespace {

// Script calls name tags and attributes in lower case.
CString LowerName(const char16_t* name) {
  // A null name becomes an empty string, so the script argument is then empty.
  CString lower(name ? name : u"");
  lower.MakeLower();
  return lower;
}

EditDescriptor TagDescriptor(int tagId, int forB, int forI, int other) {
  if (tagId == TAG_B) return EditDescriptor(forB);
  if (tagId == TAG_I) return EditDescriptor(forI);
  EditDescriptor descriptor(other);
  descriptor.FormatScript(1, {EditScriptArg(LowerName(TagIdToName(tagId)))});
  return descriptor;
}

}  // namespace

// COLOR, FACE and SIZE are identified by their opcode, so the value is their only argument. Any
// other attribute shares opcode 33 and needs its name in front of the value. The count given to
// FormatScript matches the length of the list.
EditDescriptor ApplyFontMarkupDescriptor(int attrId, const CString& value) {
  switch (attrId) {
    case ATTR_COLOR:
    case ATTR_FACE:
    case ATTR_SIZE: {
      EditDescriptor descriptor(attrId == ATTR_COLOR ? 136 : attrId == ATTR_FACE ? 134 : 135);
      descriptor.FormatScript(1, {EditScriptArg(value)});
      return descriptor;
    }
    default: {
      EditDescriptor descriptor(33);
      descriptor.FormatScript(2, {EditScriptArg(LowerName(AttrIdToName(attrId))), EditScriptArg(value)});
      return descriptor;
    }
  }
}

// The counterpart for removal: 137 to 139 already say which property goes and take no argument,
// while 34 needs the attribute name.
EditDescriptor RemoveFontMarkupDescriptor(int attrId) {
  switch (attrId) {
    case ATTR_COLOR: return EditDescriptor(139);
    case ATTR_FACE: return EditDescriptor(137);
    case ATTR_SIZE: return EditDescriptor(138);
    default: {
      EditDescriptor descriptor(34);
      descriptor.FormatScript(1, {EditScriptArg(LowerName(AttrIdToName(attrId)))});
      return descriptor;
    }
  }
}

EditDescriptor CharacterMarkupDescriptor(int tagId, bool apply) {
  return apply ? TagDescriptor(tagId, 127, 128, 17) : TagDescriptor(tagId, 130, 131, 18);
}

namespace {

// Opens the bracket of a caret change; the descriptor of the operation itself is recorded
// separately.
constexpr int kOpcodeCaretChange = 125;

// False as well when either end has no run, so a false result alone does not mean a caret.
bool HasExtent(const RunRange& range) {
  return range.start.run && range.end.run && !RunPos::SameNormalized(range.start, range.end);
}

// Not the plain opposite of HasExtent: a range with a missing end is neither, and that is the case
// the callers refuse with E_INVALIDARG.
bool IsCaret(const RunRange& range) { return range.start.run && range.end.run && !HasExtent(range); }

// One context as one edit of the document.
HRESULT RunAsEdit(CorvelDoc& doc, const RunRange& range, const EditDescriptor& descriptor, ICorvelDocEditOp& context) {
  // EndEdit is owed only once BeginEdit has succeeded, and it then runs even when the context
  // fails. The caller gets the context's result.
  const HRESULT opened = doc.BeginEdit(range, descriptor);
  if (FAILED(opened)) return opened;
  const HRESULT result = doc.PerformEdit(&context);
  doc.EndEdit();
  return result;
}

// A change at a caret: the formatting state alone changes, in a bracket of
// its own, and the operation is recorded as a step for the history.
HRESULT CaretChange(CorvelDoc& doc, const RunRange& caret, const EditDescriptor& descriptor,
                    const std::function<HRESULT()>& change) {
  // After the bracket is open there is no early return: the result of change is held until the
  // closing and history calls have run, which keeps every begin paired with its end.
  const HRESULT opened = doc.BeginEdit(caret, EditDescriptor(kOpcodeCaretChange));
  if (FAILED(opened)) return opened;
  doc.BeginRangeEdit(caret);
  const HRESULT result = change();
  doc.CommitRangeEdit(caret, 0, 0);
  doc.EndEdit();
  // The bracket was opened under the caret opcode, so the descriptor naming the real operation is
  // recorded here, after EndEdit. It is the one found on the newest history step.
  doc.RecordEdit(caret, descriptor);
  doc.AddHistoryMarker();
  doc.SetKeptSelection(caret);
  doc.EndHistoryStep();
  return result;
}

RunRange SelectionOr(const RunRange* selection, const RunRange& range) { return selection ? *selection : range; }

}  // namespace

// Extent, or force with both ends present, leads to the range form; a range with a missing end is
// refused even with force. The attributes and the selection matter only to the range form. At
// offset 1 of "abc", B without force leaves the page alone, and with force gives a<b></b>bc.
HRESULT ApplyCharacterMarkup(CorvelDoc& doc, const RunRange& range, int tagId, const AttrList* attributes,
                             const RunRange* selection, bool force) {
  if (HasExtent(range) || (force && range.start.run && range.end.run))
    return ApplyCharacterMarkupToRange(doc, range, tagId, attributes, selection);
  if (!IsCaret(range)) return E_INVALIDARG;
  return CaretChange(doc, range, CharacterMarkupDescriptor(tagId, true),
                     [&] { return doc.GetDocState().TogglePendingCharacterTag(range, tagId); });
}

namespace {

// The character tags the formatting state holds for the text typed next.
class PendingTags final : public ICorvelDocStateDeferred {
 public:
  // In the order the state reports them, which is the order they are applied in.
  std::vector<int> applied;

  int Begin() override { return 0; }
  int ApplyCharacterTag(int tagId) override {
    applied.push_back(tagId);
    return 0;
  }
  // Removals and font properties are ignored on purpose of this collector: only applied character
  // tags turn into elements.
  int RemoveCharacterTag(int) override { return 0; }
  int SetFontFace(const CString&, int) override { return 0; }
  int SetFontSize(const CString&, int) override { return 0; }
  int SetFontColor(const CString&, int) override { return 0; }
  int SetClass(const CString&, int) override { return 0; }
};

}  // namespace

// The caret is both input and output: after each tag that succeeds it is read back from the
// document, so the next tag is applied where the last one left the caret.
void ApplyPendingCharacterTags(CorvelDoc& doc, RunRange& caret) {
  if (!IsCaret(caret)) return;
  ICorvelDocState& state = doc.GetDocState();
  // A caret moved since the tags were chosen drops them.
  if (FAILED(state.Compute(caret))) return;
  // The tags are gathered first and applied afterwards, so the page is not edited while the state
  // is still reporting them.
  PendingTags pending;
  state.ApplyPending(&pending);
  // Force is essential: without it the call would take the caret path and toggle the pending state
  // instead of building an element. A tag that fails leaves the caret as it was and the loop goes
  // on.
  for (int tagId : pending.applied)
    if (SUCCEEDED(ApplyCharacterMarkup(doc, caret, tagId, nullptr, nullptr, true))) doc.GetSelection(&caret);
}

// Does not test the ends of the range; callers that cannot vouch for both should enter through
// ApplyCharacterMarkup.
HRESULT ApplyCharacterMarkupToRange(CorvelDoc& doc, const RunRange& range, int tagId, const AttrList* attributes,
                                    const RunRange* selection) {
  ApplyCharContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                           tagId, attributes, SelectionOr(selection, range), false);
  return RunAsEdit(doc, range, CharacterMarkupDescriptor(tagId, true), context);
}

HRESULT RemoveCharacterMarkup(CorvelDoc& doc, const RunRange& range, int tagId, const RunRange* selection) {
  if (HasExtent(range)) return RemoveCharacterMarkupFromRange(doc, range, tagId, selection, false);
  if (!IsCaret(range)) return E_INVALIDARG;
  // The same toggle call as the applying form makes; only the recorded descriptor differs.
  return CaretChange(doc, range, CharacterMarkupDescriptor(tagId, false),
                     [&] { return doc.GetDocState().TogglePendingCharacterTag(range, tagId); });
}

HRESULT RemoveCharacterMarkupFromRange(CorvelDoc& doc, const RunRange& range, int tagId, const RunRange* selection,
                                       bool noMerge) {
  RemoveCharContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                            tagId, SelectionOr(selection, range), noMerge);
  return RunAsEdit(doc, range, CharacterMarkupDescriptor(tagId, false), context);
}

namespace {

// Only FONT and SPAN have a caret form. Any other tag goes to the range form whatever its ends,
// before the E_INVALIDARG test is reached.
HRESULT ApplyFontMarkupUntranslated(CorvelDoc& doc, const RunRange& range, int tagId, int attrId, const CString& value,
                                    const RunRange* selection, bool force, bool useStyles) {
  if (HasExtent(range) || (force && range.start.run && range.end.run) || (tagId != TAG_FONT && tagId != TAG_SPAN))
    return ApplyFontMarkupToRange(doc, range, tagId, attrId, value, selection, useStyles);
  if (!IsCaret(range)) return E_INVALIDARG;
  ICorvelDocState& state = doc.GetDocState();
  const EditDescriptor descriptor = ApplyFontMarkupDescriptor(attrId, value);
  const int styles = useStyles ? 1 : 0;
  switch (attrId) {
    case ATTR_FACE:
      return CaretChange(doc, range, descriptor, [&] { return state.SetPendingFontFace(range, &value, styles); });
    case ATTR_SIZE:
      return CaretChange(doc, range, descriptor, [&] { return state.SetPendingFontSize(range, &value, styles); });
    case ATTR_COLOR:
      return CaretChange(doc, range, descriptor, [&] { return state.SetPendingFontColor(range, &value, styles); });
    default:
      // The pending state is given only face, size and colour, so another attribute edits the page
      // itself. That edit opens its own bracket inside the caret's one.
      return CaretChange(doc, range, descriptor,
                         [&] { return ApplyFontMarkupToRange(doc, range, tagId, attrId, value, nullptr); });
  }
}

}  // namespace

HRESULT ApplyFontMarkup(CorvelDoc& doc, const RunRange& range, int tagId, int attrId, const CString& value,
                        const RunRange* selection, bool force, bool useStyles) {
  // A value holding server markup shows as its translation once applied.
  const bool serverMarkup = TranslatorClaimsMarkup(value);
  const HRESULT result = ApplyFontMarkupUntranslated(doc, range, tagId, attrId, value, selection, force, useStyles);
  // Runs once the edit has been closed, and leaves result alone, so the caller still sees the
  // outcome of the edit.
  if (serverMarkup) doc.RunTranslators(TRUE, FALSE, false);
  return result;
}

namespace {

// The selection as the last step left it, asked again before each step.
RunRange ActiveSelection(CorvelDoc& doc) {
  RunRange selection;
  doc.GetSelection(&selection);
  return selection;
}

// After the font edit in style mode: the other representation goes, and
// classes that only say bold or italic become tags and back. The page's
// sheets are written back once, after the last change to their rules.
void CleanUpAfterStyleEdit(CorvelDoc& doc, const PageStyleSheet& page, int attrId) {
  // A step can split, join or drop runs, so a range kept across it could name a run that has left
  // the tree.
  RemoveUnusedClassRules(doc);
  RunRange selection = ActiveSelection(doc);
  if (attrId == ATTR_BOLD) {
    RemoveCharacterMarkupFromRange(doc, selection, TAG_STRONG, &selection, false);
    selection = ActiveSelection(doc);
    RemoveCharacterMarkupFromRange(doc, selection, TAG_B, &selection, false);
  } else if (attrId == ATTR_ITALIC) {
    RemoveCharacterMarkupFromRange(doc, selection, TAG_EM, &selection, false);
    selection = ActiveSelection(doc);
    RemoveCharacterMarkupFromRange(doc, selection, TAG_I, &selection, false);
  } else {
    // The recurse argument stays at its default of false. Were it set, the call could go on to the
    // SPAN form and clear the style property that was just applied.
    RemoveFontMarkupFromRange(doc, selection, TAG_FONT, attrId, &selection, false);
  }
  selection = ActiveSelection(doc);
  if (ConvertClassStylesToTags(doc, selection, page.sheet)) RemoveUnusedClassRules(doc);
  selection = ActiveSelection(doc);
  if (ConvertTagsToClassStyles(doc, selection, page.sheet)) RemoveUnusedClassRules(doc);
  // Reached only when page.sheet is set, which the conversions above rely on too.
  WriteBackPageSheets(doc, *page.root, ActiveSelection(doc));
}

}  // namespace

HRESULT ApplyFontMarkupToRange(CorvelDoc& doc, const RunRange& range, int tagId, int attrId, const CString& value,
                               const RunRange* selection, bool useStyles) {
  // Without useStyles the sheet is null, and the edit then takes the short branch below with no
  // clean-up.
  const PageStyleSheet page = useStyles ? FindPageStyleSheet(doc) : PageStyleSheet();
  const CString prefix = AutoCreatedClassPrefix();
  // Must come before the context is built, since the context receives the sheet.
  // ReclaimAutoClassNumbers later takes the same prefix, and runs even if the edit could not be
  // opened.
  if (page.sheet) page.sheet->MarkAutoClassCounter(prefix);
  ApplyFontContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                           tagId, attrId, value, SelectionOr(selection, range), false, useStyles, page.sheet, true);
  // Replacing a whole element changes its source layout once, not per step.
  const RunRange& working = context.WorkingRange();
  // Tested on the context's working range, not the caller's. Only the tags of the two end runs are
  // compared, so they may be different elements.
  const bool wholeElement = working.start.offset == kOffsetBefore && working.end.offset == kOffsetAfter &&
                            working.start.run && working.start.run->tag == tagId && working.end.run &&
                            working.end.run->tag == tagId;
  // From here failures go into result instead of returning, so that the batch is closed below.
  if (wholeElement) doc.BeginReformatBatch();
  HRESULT result = S_OK;
  if (!page.sheet) {
    result = RunAsEdit(doc, working, ApplyFontMarkupDescriptor(attrId, value), context);
  } else {
    // The walk and every clean-up after it are one undoable step.
    const HRESULT opened = doc.BeginEdit(working, ApplyFontMarkupDescriptor(attrId, value));
    if (FAILED(opened)) {
      result = opened;
    } else {
      result = doc.PerformEdit(&context);
      // The removals inside open edits of their own, nested in this one, so EndEdit has to wait
      // for them. The result returned is still that of the font edit.
      CleanUpAfterStyleEdit(doc, page, attrId);
      doc.EndEdit();
    }
    page.sheet->ReclaimAutoClassNumbers(prefix);
  }
  if (wholeElement) doc.EndReformatBatch();
  return result;
}

// Unlike the applying form, this refuses a missing end for any tag, before the tag is looked at.
HRESULT RemoveFontMarkup(CorvelDoc& doc, const RunRange& range, int tagId, int attrId, const RunRange* selection,
                         bool useStyles) {
  if (HasExtent(range)) return RemoveFontMarkupFromRange(doc, range, tagId, attrId, selection, false, useStyles, true);
  if (!IsCaret(range)) return E_INVALIDARG;
  if (tagId != TAG_FONT && tagId != TAG_SPAN)
    return RemoveFontMarkupFromRange(doc, range, tagId, attrId, nullptr, false, useStyles, true);
  ICorvelDocState& state = doc.GetDocState();
  const EditDescriptor descriptor = RemoveFontMarkupDescriptor(attrId);
  switch (attrId) {
    case ATTR_FACE:
      // A null value is what makes this a clearing rather than a setting.
      return CaretChange(doc, range, descriptor, [&] { return state.SetPendingFontFace(range, nullptr, 0); });
    case ATTR_SIZE:
      return CaretChange(doc, range, descriptor, [&] { return state.SetPendingFontSize(range, nullptr, 0); });
    case ATTR_COLOR:
      return CaretChange(doc, range, descriptor, [&] { return state.SetPendingFontColor(range, nullptr, 0); });
    default:
      return CaretChange(doc, range, descriptor, [&] {
        // The style form goes first, then the FONT attribute; the second call supplies the result.
        RemoveFontMarkupFromRange(doc, range, TAG_SPAN, attrId, nullptr, false, true, true);
        return RemoveFontMarkupFromRange(doc, range, TAG_FONT, attrId, nullptr, false, false, true);
      });
  }
}

// With recurse, SPAN in style mode is followed by one pass over FONT without styles, or the
// reverse. That second pass has recurse false, which keeps the two from calling each other
// endlessly.
HRESULT RemoveFontMarkupFromRange(CorvelDoc& doc, const RunRange& range, int tagId, int attrId,
                                  const RunRange* selection, bool noMerge, bool useStyles, bool recurse) {
  const PageStyleSheet page = useStyles ? FindPageStyleSheet(doc) : PageStyleSheet();
  RemoveFontContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                            tagId, attrId, SelectionOr(selection, range), noMerge, useStyles, page.sheet);
  // Nothing follows the context in this case, so the plain bracket is enough.
  if (!page.sheet && !recurse) return RunAsEdit(doc, range, RemoveFontMarkupDescriptor(attrId), context);
  const HRESULT opened = doc.BeginEdit(range, RemoveFontMarkupDescriptor(attrId));
  if (FAILED(opened)) return opened;
  const HRESULT result = doc.PerformEdit(&context);
  if (page.sheet) RemoveUnusedClassRules(doc);
  // The property goes from the other representation too.
  if (recurse && (useStyles || HasStylePropertyForAttribute(attrId))) {
    RunRange rest = ActiveSelection(doc);
    RemoveFontMarkupFromRange(doc, rest, useStyles ? TAG_FONT : TAG_SPAN, attrId, &rest, false, !useStyles, false);
  }
  if (page.sheet) {
    if (ConvertClassStylesToTags(doc, ActiveSelection(doc), page.sheet)) RemoveUnusedClassRules(doc);
    WriteBackPageSheets(doc, *page.root, ActiveSelection(doc));
  }
  // Closed last, so the second pass and the sheet write-back belong to the same edit.
  doc.EndEdit();
  return result;
}
