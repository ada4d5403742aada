// Putting a single run into a page: an element, a text or an entity at a
// range, under the nesting rules, as a range edit.
#include "engine/document/commands/make_element_at_pos.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"

namespace {

constexpr int kInsertTextOpcode = 122;

}  // namespace

HRESULT CorvelDoc::InsertRunAtRange(RunRange& range, Run* run, int splitFlag, int after) {
  if (!run || !range.start.run || !range.end.run) return E_FAIL;
  TagNestingState state(&WritingTagRules());
  MakeElementAtPos maker;
  const int codePage = codePage_ > 0 ? codePage_ : GetEncodingTable().GetDocumentDefaultCodePage();
  maker.Prepare(&factory_, &state, range, run, splitFlag, after != 0, codePage);
  if (!maker.IsReady()) return E_FAIL;

  // A change outside an edit could not be undone.
  const bool ownEdit = editDepth_ == 0;
  if (ownEdit) BeginEdit(range, EditDescriptor(run->IsText() ? kInsertTextOpcode : kEditOpcodeCompound));
  BeginRangeEdit(maker.AffectedRange());
  const bool inserted = maker.Perform();
  if (inserted) {
    SetModifiedFlag(TRUE);
    range = maker.InsertedRange();
  }
  CommitRangeEdit(inserted ? maker.ResultRange() : range, 1, 0);
  if (ownEdit) EndEdit();
  return inserted ? S_OK : E_FAIL;
}

HRESULT CorvelDoc::InsertText(RunRange& range, const char16_t* chars, int count) {
  if (!range.IsNonEmpty()) return InsertNewText(range, chars, count, CString());
  // Typing over a selection replaces it, in one step of the history.
  if (!chars || count <= 0) return E_FAIL;
  const bool ownEdit = editDepth_ == 0;
  if (ownEdit) BeginEdit(range, EditDescriptor(kInsertTextOpcode));
  HRESULT result = BackspaceKey(range, 0);
  if (SUCCEEDED(result)) result = InsertNewText(range, chars, count, CString());
  if (ownEdit) {
    if (FAILED(result)) {
      RollBackEdit();
    } else {
      EndEdit();
    }
  }
  return result;
}

HRESULT CorvelDoc::InsertEntity(RunRange& range, const char16_t* chars, int count, const CString& name) {
  if (name.IsEmpty()) return E_FAIL;
  return InsertNewText(range, chars, count, name);
}

// A text run of the page's character set holding the characters (an entity
// reference when named), inserted at the range; freed when it is not placed.
HRESULT CorvelDoc::InsertNewText(RunRange& range, const char16_t* chars, int count, const CString& entityName) {
  if (!chars || count <= 0) return E_FAIL;
  const int codePage = codePage_ > 0 ? codePage_ : GetEncodingTable().GetDocumentDefaultCodePage();
  Run* run = factory_.CreateText(EncodingCharSet(codePage));
  if (!run) return E_FAIL;
  if (!entityName.IsEmpty()) {
    // The writer keeps a reference as it was written: "&name;".
    run->tag = TEXT_ENTITY;
    run->internalAttrs.SetString(ATTR_TEXT_ENTITY_NAME,
                                 entityName[0] == u'&' ? entityName : CString(u"&") + entityName + u";");
  }
  if (run->InsertText(0, chars, count) != count) {
    factory_.Free(run);
    return E_FAIL;
  }
  const HRESULT result = InsertRunAtRange(range, run, TRUE, FALSE);
  if (FAILED(result)) factory_.Free(run);
  return result;
}
