/*
 * Changes the attributes and text of form elements as recorded edits, and gathers runs and text
 * from below an element. SelectOption and ClearOtherRadioButtons collect the runs concerned and
 * pass each change to one RunAttributeEdit, which opens at the first real difference and commits
 * when it goes out of scope. ReplaceElementText opens and closes an edit of its own, so it does
 * not depend on that class.
 */
#include "script/api/forms/form_edits.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

// Visits a parent before its children, which gives document order. A matching container is
// searched too, so nested matches are found.
void CollectFormElements(Run* container, std::initializer_list<int> tags, std::vector<Run*>& out) {
  for (Run* child = container->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged()) {
      for (int tag : tags) {
        if (child->tag == tag) {
          out.push_back(child);
          break;
        }
      }
    }
    if (child->IsContainer()) CollectFormElements(child, tags, out);
  }
}

void AppendElementText(const Run* container, CString& out) {
  for (Run* child = container->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsText()) {
      CString text;
      child->GetText(text);
      out += text;
    } else if (child->IsContainer()) {
      AppendElementText(child, out);
    }
  }
}

}  // namespace

// Closes what Open began, in reverse: the range first, then the edit. An edit that never opened
// leaves the page unmarked.
RunAttributeEdit::~RunAttributeEdit() {
  if (!opened_) return;
  page_.SetModifiedFlag(TRUE);
  page_.CommitRangeEdit(span_, 1, 0);
  page_.EndEdit();
}

// Repeated calls share the one open edit. An element without a parent cannot be edited, and then
// Set and Remove change nothing.
bool RunAttributeEdit::Open() {
  if (opened_) return true;
  if (!over_ || !over_->parent) return false;
  span_.SetRunSpan(over_, over_);
  if (FAILED(page_.BeginEdit(span_, EditDescriptor(kFormAttributeOpcode)))) return false;
  page_.BeginRangeEdit(span_);
  opened_ = true;
  return true;
}

// An absent attribute differs from an empty one: setting an empty value where none is present
// still opens the edit.
void RunAttributeEdit::Set(Run* run, int attrId, const CString& value) {
  const char16_t* present = run->GetAttribute(attrId, nullptr, false);
  if (present && value == present) return;
  if (Open()) run->SetAttribute(attrId, value, nullptr);
}

void RunAttributeEdit::Remove(Run* run, int attrId) {
  if (run->GetAttribute(attrId, nullptr, false) && Open()) run->RemoveAttribute(attrId);
}

std::vector<Run*> ElementsBelow(Run* root, std::initializer_list<int> tags) {
  std::vector<Run*> found;
  if (root && root->IsContainer()) CollectFormElements(root, tags, found);
  return found;
}

void SelectOption(CorvelDoc& page, Run* select, Run* option, int index, bool clearOthers) {
  RunAttributeEdit edit(page, select);
  const std::vector<Run*> options = ElementsBelow(select, {TAG_OPTION});
  for (size_t i = 0; i < options.size(); ++i) {
    Run* at = options[i];
    // The run decides when there is one. With index -1 and no run nothing matches, so clearOthers
    // removes SELECTED everywhere.
    const bool chosen = option ? at == option : static_cast<int>(i) == index;
    if (chosen) {
      edit.Set(at, ATTR_SELECTED, u"SELECTED");
      // Without clearOthers the remaining options need no visit; the edit still commits on return.
      if (!clearOthers) return;
    } else if (clearOthers) {
      edit.Remove(at, ATTR_SELECTED);
    }
  }
}

// A button without a name or outside a form has no group, so nothing is cleared. TYPE is compared
// without case, NAME exactly.
void ClearOtherRadioButtons(CorvelDoc& page, Run* radio) {
  const char16_t* name = radio->GetAttribute(ATTR_NAME, nullptr, false);
  Run* form = radio->FindAncestorWithTag(TAG_FORM);
  if (!name || !form) return;
  const CString own(name);
  RunAttributeEdit edit(page, form);
  for (Run* input : ElementsBelow(form, {TAG_INPUT})) {
    if (input == radio || CString(input->GetAttribute(ATTR_TYPE, u"", false)).CompareNoCase(u"radio") != 0) continue;
    if (own == input->GetAttribute(ATTR_NAME, u"", false)) edit.Remove(input, ATTR_CHECKED);
  }
}

// The edit spans the whole element, while the range edit covers only its inside, where the
// children are replaced. Empty text leaves the element without children.
void ReplaceElementText(CorvelDoc& page, Run* element, const CString& text, int opcode) {
  if (!element || !element->parent || !element->IsContainer()) return;
  RunRange span;
  span.SetRunSpan(element, element);
  if (FAILED(page.BeginEdit(span, EditDescriptor(opcode)))) return;
  RunRange inside;
  inside.Set(element, kOffsetInsideStart, element, kOffsetInsideEnd, 2);
  page.BeginRangeEdit(inside);
  RunFactory& factory = page.GetRunFactory();
  while (Run* child = element->UnlinkFirstChild()) factory.Free(child);
  if (!text.IsEmpty()) {
    if (Run* made = factory.CreateText(0)) {
      made->InsertText(0, text.GetString(), text.GetLength());
      element->AppendChild(made);
    }
  }
  page.SetModifiedFlag(TRUE);
  page.CommitRangeEdit(span, 1, 0);
  page.EndEdit();
}

CString ElementText(const Run* element) {
  CString text;
  if (element && element->IsContainer()) AppendElementText(element, text);
  return text;
}
