/*
 * Applies behavior changes to a page's run tree. Objects blocks are found by listing the BODY's
 * comments and matching the marker names in their texts; handler calls are edited by splitting an
 * attribute value into statements and storing the rebuilt text. The functions that change the page
 * work out what they can beforehand and then run the change inside RecordBehaviorEdit, which opens
 * and closes the edit around it. Runs are borrowed from the document, except that unwrapping a
 * link frees the link's run.
 */
#include "extensions-ui/behaviors/behavior_page_markup.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_markup_text.h"
#include "script/documents/document_scripts.h"
#include "script/documents/js_statement_list.h"

namespace {

// Wrapping writes this text and unwrapping compares with it exactly, so after a change here links
// already in pages would no longer be recognised.
constexpr char16_t kImageLinkHref[] = u"javascript:;";

// The leading dashes tell a comment from other directives such as a DOCTYPE. They stay in the
// collected text, which is harmless because the marker parser treats "-" as a separator.
bool IsPageComment(const Run* run) {
  return run->kind == RUN_DIRECTIVE && run->tag == 0 && run->AsDirective()->markup.Left(2) == u"--";
}

// One recorded edit over the run's span around the change.
template <class Change>
bool RecordBehaviorEdit(CorvelDoc* document, const RunRange& range, int opcode, Change change) {
  // When the edit cannot be opened, change is not run. Once it is open, EndEdit follows whether
  // change answers true or false, so change must report failure by its result and not leave in
  // another way.
  if (FAILED(document->BeginEdit(range, EditDescriptor(opcode)))) return false;
  const bool done = change();
  document->SetModifiedFlag(TRUE);
  document->EndEdit();
  return done;
}

RunRange SpanOf(Run* run) {
  RunRange span;
  span.SetRunSpan(run, run);
  return span;
}

bool StoreHandler(CorvelDoc* document, Run* element, int attrId, const CString& value) {
  return SUCCEEDED(SetAttributeValue(*document, SpanOf(element), element, attrId, value));
}

}  // namespace

// The two vectors run in parallel: texts[i] is the markup of runs[i]. FindBehaviorBlock relies on
// this to turn marker indexes back into runs.
void CollectBodyComments(CorvelDoc* document, std::vector<Run*>& runs, std::vector<CString>& texts) {
  runs.clear();
  texts.clear();
  Run* body = document->GetBodyRun();
  for (Run* run = body ? body->GetFirstChild() : nullptr; run; run = NextInDocument(run, body)) {
    if (!IsPageComment(run)) continue;
    runs.push_back(run);
    texts.push_back(run->AsDirective()->markup);
  }
}

CString MakePageBehaviorName(CorvelDoc* document, const CString& baseName) {
  std::vector<Run*> runs;
  std::vector<CString> texts;
  CollectBodyComments(document, runs, texts);
  return MakeUniqueBehaviorName(texts, baseName);
}

bool FindBehaviorBlock(CorvelDoc* document, const CString& uniqueName, RunRange& range) {
  std::vector<Run*> runs;
  std::vector<CString> texts;
  CollectBodyComments(document, runs, texts);
  int begin = -1;
  int end = -1;
  if (!FindBehaviorBlockMarkers(texts, uniqueName, begin, end)) return false;
  range.SetRunSpan(runs[static_cast<size_t>(begin)], runs[static_cast<size_t>(end)]);
  return true;
}

bool WriteBehaviorObjectsBlock(CorvelDoc* document, const CString& uniqueName, const CString& objectsMarkup) {
  Run* body = document->GetBodyRun();
  if (!body) return false;
  RunRange at;
  // A block that exists is replaced where it stands, since the range covers both its markers.
  // Otherwise the range is an empty place just inside the BODY, so a newer block comes before
  // older ones.
  if (!FindBehaviorBlock(document, uniqueName, at)) at.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, 2);
  const CString block = FormatBehaviorObjectsBlock(uniqueName, objectsMarkup);
  return RecordBehaviorEdit(document, at, kChangeBehaviorOpcode,
                            [&] { return SUCCEEDED(InsertMarkupAtRange(*document, at, block, 0, CString())); });
}

bool RemoveBehaviorObjectsBlock(CorvelDoc* document, const CString& uniqueName) {
  RunRange block;
  if (!FindBehaviorBlock(document, uniqueName, block)) return false;
  return RecordBehaviorEdit(document, block, kChangeBehaviorOpcode, [&] {
    return SUCCEEDED(RemoveRangeFromDocument(*document, block, kChangeBehaviorOpcode));
  });
}

bool IsEventAttributeName(const char16_t* name) { return name && CString(name).Left(2).CompareNoCase(u"on") == 0; }

CString CollectHandlerText(const Run* element) {
  CString text;
  int id = 0;
  int value = 0;
  for (const AttrEntry* cursor = element->attrs.entries; AttrList::NextEntry(cursor, &id, &value);) {
    if (!IsEventAttributeName(AttrIdToName(id))) continue;
    // The separator keeps the end of one handler and the start of the next from reading as one
    // word: "a(1)" and "b(2)" give ";a(1);b(2)".
    text += u';';
    text += AttrList::GetStringValue(&element->attrs, id, u"");
  }
  return text;
}

bool AddBehaviorCall(CorvelDoc* document, Run* element, const CString& eventName, const CString& call, int position) {
  if (!element || !element->IsTagged()) return false;
  const int attrId = AttrNameToIdAdding(eventName, false);
  JSStatementList statements(element->GetAttribute(attrId, u"", false), -1);
  statements.Append(call, -1);
  const int last = statements.GetCount() - 1;
  // With statements a and b the new call is appended at 2. Position 0 or 1 moves it there; 2,
  // anything larger or a negative position leaves it at the end.
  if (position >= 0 && position < last) statements.Move(last, position);
  statements.Rebuild();
  return RecordBehaviorEdit(document, SpanOf(element), kAddBehaviorOpcode,
                            [&] { return StoreHandler(document, element, attrId, statements.m_Text); });
}

CString GetBehaviorCall(const Run* element, const CString& eventName, int position) {
  if (!element || !element->IsTagged()) return CString();
  const int attrId = AttrNameToId(eventName, false, false);
  // An id of 0 counts as no attribute, so asking for an unknown event gives an empty text.
  const CString value = attrId ? CString(element->GetAttribute(attrId, u"", false)) : CString();
  if (position < 0) return value;
  const JSStatementList statements(value, -1);
  const CString* statement = statements.GetAt(position);
  return statement ? *statement : CString();
}

bool RemoveBehaviorCalls(CorvelDoc* document, Run* element, const CString& eventName, int position) {
  if (!element || !element->IsTagged()) return false;
  std::vector<int> events;
  if (!eventName.IsEmpty()) {
    // This check keeps ordinary attributes such as SRC from being removed through this function.
    if (!IsEventAttributeName(eventName)) return false;
    events.push_back(AttrNameToIdAdding(eventName, false));
  } else {
    int id = 0;
    int value = 0;
    // The ids are gathered before anything is removed, because the cursor walks the very list that
    // the edit changes.
    for (const AttrEntry* cursor = element->attrs.entries; AttrList::NextEntry(cursor, &id, &value);)
      if (IsEventAttributeName(AttrIdToName(id))) events.push_back(id);
  }
  // Every value is worked out first, so a statement missing anywhere leaves
  // the page as it was.
  std::vector<CString> values;
  for (int attrId : events) {
    if (position < 0) {
      // The placeholder keeps values and events the same length when whole attributes go.
      values.emplace_back();
      continue;
    }
    JSStatementList statements(element->GetAttribute(attrId, u"", false), -1);
    if (position >= statements.GetCount()) return false;
    // Taking out the only statement stores an empty value; the attribute itself stays. A later
    // removal at position 0 then finds no statement and refuses.
    statements.RemoveAt(position);
    statements.Rebuild();
    values.push_back(statements.m_Text);
  }
  return RecordBehaviorEdit(document, SpanOf(element), kRemoveBehaviorOpcode, [&] {
    for (size_t i = 0; i < events.size(); ++i) {
      const HRESULT stored = position < 0
                                 ? RemoveAttribute(*document, SpanOf(element), element, events[i])
                                 : SetAttributeValue(*document, SpanOf(element), element, events[i], values[i]);
      if (FAILED(stored)) return false;
    }
    return true;
  });
}

Run* EnclosingLink(Run* image) {
  // The walk starts at the parent, and a null image simply gives null.
  for (Run* run = image ? image->GetParent() : nullptr; run; run = run->GetParent())
    if (run->IsTagged() && run->tag == TAG_A) return run;
  return nullptr;
}

Run* WrapImageInLink(CorvelDoc* document, Run* image) {
  if (!image || image->tag != TAG_IMG || EnclosingLink(image)) return nullptr;
  Run* wrapped = nullptr;
  RecordBehaviorEdit(document, SpanOf(image), kChangeBehaviorOpcode, [&] {
    Run* card = document->GetDocTypeRun();
    // A page without a DOCTYPE gives an empty text, which is not strict, so its image gets the
    // border attribute.
    const CString doctype = card ? card->AsDirective()->markup : CString();
    if (!IsXhtmlStrictDoctype(doctype) && FAILED(SetAttributeValue(*document, SpanOf(image), image, ATTR_BORDER, u"0")))
      return false;
    RunRange range = SpanOf(image);
    if (FAILED(WrapRangeInElement(*document, range, TAG_A, true))) return false;
    // The wrap reports only success or failure, so the new link is found by walking up from the
    // image. This works because the image had no link before.
    wrapped = EnclosingLink(image);
    return wrapped && SUCCEEDED(SetAttributeValue(*document, SpanOf(wrapped), wrapped, ATTR_HREF, kImageLinkHref));
  });
  return wrapped;
}

bool UnwrapImageLink(CorvelDoc* document, Run* image) {
  Run* link = EnclosingLink(image);
  if (!image || image->tag != TAG_IMG || !link) return false;
  // Any further attribute, an event handler included, makes the count 2 and keeps the link.
  // Handlers must therefore be removed before unwrapping.
  const int count = link->attrs.Count();
  const char16_t* href = link->GetAttribute(ATTR_HREF, nullptr, false);
  const bool madeForEvents = count == 0 || (count == 1 && href && CString(href) == kImageLinkHref);
  if (!madeForEvents) return false;
  return RecordBehaviorEdit(document, SpanOf(link), kChangeBehaviorOpcode, [&] {
    if (FAILED(RemoveAttribute(*document, SpanOf(image), image, ATTR_BORDER))) return false;
    RunRange span = SpanOf(link);
    document->BeginRangeEdit(span);
    // The parent is read while the link is still in the tree. Each first child is moved to just
    // before the link, which keeps their order, and only the emptied link is unlinked and then
    // freed.
    Run* parent = link->GetParent();
    while (Run* child = link->UnlinkFirstChild()) child->InsertBeforeSibling(link);
    link->Unlink();
    document->GetRunFactory().Free(link);
    // The link's run is freed by now, so the span after the change is taken from the image.
    RunRange after = SpanOf(image);
    document->CommitRangeEdit(parent ? after : span, 1, 0);
    return true;
  });
}
