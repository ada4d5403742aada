// The link commands of the selection command object: reading the HREF or
// TARGET common to the links of a selection, setting or removing them, and
// the link dialog's one-step "link this text" command.
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/commands/doctype_queries.h"
#include "engine/edit/commands/range_text.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/selection_iterator.h"

namespace {

constexpr int kOpcodeSetLinkTarget = 148;
constexpr int kOpcodeClearLinkTarget = 149;
constexpr int kOpcodeSetLinkHref = 150;
constexpr int kOpcodeRemoveLink = 151;

// An empty value selects the removal opcodes, which carry no script argument. Any attribute other
// than HREF is described as a target change.
EditDescriptor LinkAttributeDescriptor(int attrId, const CString& value) {
  if (attrId == ATTR_HREF) {
    if (value.IsEmpty()) return EditDescriptor(kOpcodeRemoveLink);
    EditDescriptor descriptor(kOpcodeSetLinkHref);
    descriptor.FormatScript(1, {EditScriptArg(value)});
    return descriptor;
  }
  if (value.IsEmpty()) return EditDescriptor(kOpcodeClearLinkTarget);
  EditDescriptor descriptor(kOpcodeSetLinkTarget);
  descriptor.FormatScript(1, {EditScriptArg(value)});
  return descriptor;
}

// Runs of spaces, tabs, CR and LF become one space, as the link dialog shows
// the text.
CString CollapseWhitespace(const CString& text) {
  CString out;
  bool inSpace = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetAt(i);
    const bool space = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    if (space) {
      // The first blank of a run writes the space and the rest are dropped, so "a \r\n b" becomes
      // "a b". Runs at either end shrink to one space but are not trimmed.
      if (!inSpace) out += u' ';
    } else {
      out += c;
    }
    inSpace = space;
  }
  return out;
}

// Keeps the selection the last edit of the page committed.
class SelectionWatch final : public EditListener {
 public:
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange&, int) override { return 0; }
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  int OnSelectionCommitted(const RunRange& range) override {
    // Each commit overwrites the last, so after several nested edits the final selection remains.
    committed = range;
    return 0;
  }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  // ApplyLink tests the start run of this range to learn whether any commit arrived.
  RunRange committed;
};

}  // namespace

// Succeeds when every part of the selection lies in a link and all those links agree on the
// attribute, compared with letter case. inLink tells the two failures apart: it is false when a
// part lies outside a link, and stays true when the links merely differ. In the second case value
// holds what the first link had.
bool SelectionCommand::GetLinkAttribute(const RunRange& range, int attrId, CString& value, bool* inLink) {
  *inLink = false;
  SelectionIterator iterator(range);
  RunRange part;
  bool first = true;
  while (iterator.Iterate(&part, doc_.GetLockedRegionSet())) {
    Run* link = nullptr;
    if (doc_.GetDocState().GetLink(part, &link) != 1 || !link) {
      *inLink = false;
      return false;
    }
    CString text;
    // A link without the attribute reads as empty, so two links that both lack a TARGET agree on
    // an empty one.
    link->GetAttributeInto(attrId, u"", text, false);
    if (first) {
      value = text;
      *inLink = true;
      first = false;
    } else if (text != value) {
      return false;
    }
  }
  // A selection that yields no parts has no common value.
  return !first;
}

// The range is an output too: on success it grows to the whole content of the link, so a caret
// inside "bcd" comes back spanning "bcd". The result speaks for the HREF alone; a missing or mixed
// TARGET just comes back empty.
bool SelectionCommand::GetLinkHrefAndTarget(RunRange& range, CString& href, CString& target) {
  bool inLink = false;
  const bool hasHref = GetLinkAttribute(range, ATTR_HREF, href, &inLink);
  if (hasHref) {
    // An object selection (marked cells) keeps its range: it names the
    // object, not text in one link.
    Run* link = nullptr;
    if (!range.QuerySelectedObject(0) && doc_.GetDocState().GetLink(range, &link) == 1 && link)
      range.Set(link, kOffsetInsideStart, link, kOffsetInsideEnd, 2);
  } else {
    href.Empty();
  }
  if (!GetLinkAttribute(range, ATTR_TARGET, target, &inLink)) target.Empty();
  return hasHref;
}

// Browsers draw a border around a linked image by default, so BORDER is set to 0. XHTML Strict has
// no such attribute on IMG, and a border the page already gives is kept.
void SelectionCommand::GiveLinkedImageNoBorder(const RunRange& part) {
  Run* image = GetSelectedElement(part);
  if (!image || !image->IsTagged() || image->tag != TAG_IMG || IsXhtmlStrictDocument(doc_)) return;
  if (image->GetAttribute(ATTR_BORDER, nullptr, false)) return;
  ::SetAttribute(doc_, part, image, ATTR_BORDER, CString(u"0"));
}

// The answer says whether some part was already in a link, not whether the page changed: wrapping
// plain text in a new link answers 0. An empty value removes the link for HREF and is passed on as
// an empty attribute value for others.
int SelectionCommand::SetLinkAttribute(const RunRange& range, int attrId, const CString& value,
                                       bool* otherAttributesLeft) {
  *otherAttributesLeft = false;
  if (value.IsEmpty()) {
    CString present;
    bool inLink = false;
    // A removal needs a common value to remove; without one, the call ends before a step is
    // opened.
    if (!GetLinkAttribute(range, attrId, present, &inLink)) return 0;
  }
  const EditDescriptor descriptor = LinkAttributeDescriptor(attrId, value);
  // Remembered because the closing call must match the opening one: OpenEdit with Close for an
  // object selection, BeginEdit with EndEdit otherwise.
  const bool bracketed = range.QuerySelectedObject(0) != 0;
  if (bracketed) {
    if (!OpenEdit(range, descriptor, false, false)) return 0;
  } else if (FAILED(doc_.BeginEdit(range, descriptor))) {
    return 0;
  }
  // The parts are taken first: an edit may free the runs the iterator would
  // look at next.
  std::vector<RunRange> parts;
  SelectionIterator iterator(range);
  for (RunRange part; iterator.Iterate(&part, doc_.GetLockedRegionSet());) parts.push_back(part);
  int answer = 0;
  // Links are what translators of link markup look at.
  bool translationDue = false;
  for (const RunRange& part : parts) {
    Run* link = nullptr;
    const bool linked = doc_.GetDocState().GetLink(part, &link) == 1 && link;
    if (linked) answer = 1;
    if (linked && attrId == ATTR_HREF && value.IsEmpty()) {
      // Worked out on a copy while the link still exists, since removing the markup may free it.
      // With HREF and ONCLICK the count drops from 2 to 1, so other attributes are reported left;
      // HREF, TARGET and NAME together drop to 0.
      AttrList rest;
      rest.Init();
      rest.CopyFrom(link->attrs);
      const int before = rest.Count();
      rest.Remove(ATTR_HREF);
      rest.Remove(ATTR_TARGET);
      rest.Remove(ATTR_NAME);
      if (rest.Count() < before) translationDue = true;
      if (rest.Count() > 0) *otherAttributesLeft = true;
      rest.Free();
      RunRange span = part;
      // A caret names no text to unlink, so the whole link is taken; a real selection loses the
      // link just over its own extent.
      if (part.IsCollapsed()) span.SetRunSpan(link, link);
      ::RemoveCharacterMarkup(doc_, span, TAG_A, nullptr);
    } else if (linked) {
      GiveLinkedImageNoBorder(part);
      ::SetAttribute(doc_, part, link, attrId, value);
    } else if (!value.IsEmpty()) {
      GiveLinkedImageNoBorder(part);
      // The new link carries this one attribute. A TARGET set on unlinked text therefore makes an
      // A without an HREF.
      AttrList attributes;
      attributes.Init();
      attributes.SetCStringValue(attrId, value);
      ::ApplyCharacterMarkup(doc_, part, TAG_A, &attributes, nullptr, false);
      attributes.Free();
      translationDue = true;
    }
  }
  if (bracketed)
    Close(nullptr);
  else
    doc_.EndEdit();
  // Translators wait until the edit opened here is closed. Changing an attribute on an existing
  // link does not ask for them at this point.
  if (translationDue) {
    doc_.SetAttachedTable(1);
    doc_.RunTranslators(TRUE, FALSE, false);
  }
  return answer;
}

// The outer edit encloses the text replacement and both attribute changes, so they undo as one
// step. With widen the work starts from the whole link around the range instead of the range as
// given.
void SelectionCommand::ApplyLink(bool widen, const CString& text, const RunRange& given, const CString& href,
                                 const CString& target) {
  // A caret with no text offers nothing to link.
  if (text.IsEmpty() && given.IsCollapsed()) return;
  RunRange range = given;
  EditDescriptor descriptor(kOpcodeSetLinkHref);
  descriptor.FormatScript(2, {EditScriptArg(href), EditScriptArg(target)});
  if (FAILED(doc_.BeginEdit(range, descriptor))) return;
  CString present;
  CString presentTarget;
  if (widen) GetLinkHrefAndTarget(range, present, presentTarget);

  CString shown;
  GetRangeText(range, shown, kLineEndCRLF);
  shown = CollapseWhitespace(shown);
  // The comparison uses collapsed text, so a line break in the page where the dialog showed a
  // space is no difference. Equal text is not replaced, which keeps the markup inside it.
  if (!text.IsEmpty() && (range.IsCollapsed() || text != shown)) {
    doc_.BeginReformatBatch();
    bool placed = true;
    // If the old text cannot be removed the new text is not inserted, since the page would then
    // show both.
    if (!range.IsCollapsed()) placed = SUCCEEDED(RemoveRangeFromDocument(doc_, range, kOpcodeSetLinkHref));
    if (placed) {
      RunRange inserted = range;
      if (SUCCEEDED(doc_.InsertText(inserted, text.GetString(), text.GetLength()))) range = inserted;
    }
    doc_.EndReformatBatch();
  }

  present.Empty();
  presentTarget.Empty();
  Run* before = nullptr;
  // Asked again after the replacement, because the range may now name new text whose link state
  // differs from the old.
  const bool hadLink = doc_.GetDocState().GetLink(range, &before) == 1 && before;
  GetLinkHrefAndTarget(range, present, presentTarget);
  bool otherLeft = false;
  // Letter case counts here: changing "x.html" to "X.html" is a real change.
  if (present != href) {
    SelectionWatch watch;
    EditListenerNode* node = nullptr;
    const bool watching = !hadLink && SUCCEEDED(doc_.AddListener(&watch, 0, &node));
    SetLinkAttribute(range, ATTR_HREF, href, &otherLeft);
    // The listener is a local object, so it must leave the document before this block ends.
    if (watching) doc_.RemoveListener(&watch);
    // Making the link split the text the range named: the target goes on
    // the selection the edit left, which is the linked text.
    if (!hadLink) {
      // The selection committed by the edit is preferred; the current selection is the fallback
      // when no commit was seen.
      RunRange current;
      if (watch.committed.start.run)
        range = watch.committed;
      else if (CurrentSelection(&current))
        range = current;
    }
  }
  // A newly made link starts with no target, so an empty target adds nothing here.
  if (presentTarget != target) SetLinkAttribute(range, ATTR_TARGET, target, &otherLeft);
  doc_.EndEdit();
}
