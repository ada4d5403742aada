/*
 * Finds script blocks in a page's run tree and rewrites them as recorded edits. A block's text is
 * taken out of its comment wrapper, changed as plain script and wrapped again. RecordEdit opens
 * the edit, and the change inside it opens a range edit around the runs it touches. Locks are
 * tested and new markup is parsed before RecordEdit is called, so a refused or failed change
 * leaves no edit behind.
 */
#include "script/documents/page_script_blocks.h"

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/string_tables.h"
#include "script/documents/document_scripts.h"
#include "script/documents/script_function_text.h"
#include "script/runtime/script_host.h"

namespace {

constexpr int kRemoveScriptFunctionOpcode = 121;
constexpr int kInsertMarkupOpcode = 94;
constexpr char16_t kWrapperOpen[] = u"<!--";
constexpr char16_t kWrapperClose[] = u"//-->";

// Trimmed, without its "<!--" ... "//-->" wrapper when it has both ends.
CString UnwrappedScriptText(Run* script) {
  CString text = ScriptElementText(script);
  text.Trim();
  const int openLength = static_cast<int>(std::char_traits<char16_t>::length(kWrapperOpen));
  const int closeLength = static_cast<int>(std::char_traits<char16_t>::length(kWrapperClose));
  // The two markers take 4 + 5 = 9 characters; from that length on, the count given to Mid can't
  // be negative.
  if (text.Left(openLength) == kWrapperOpen && text.Right(closeLength) == kWrapperClose &&
      text.GetLength() >= openLength + closeLength) {
    text = text.Mid(openLength, text.GetLength() - openLength - closeLength);
  }
  return text;
}

bool InLockedRegion(CorvelDoc* document, const RunRange& range) {
  // A document without a region set has nothing locked.
  const LockedRegionQueries* regions = document->GetLockedRegionSet();
  return regions && regions->RangeMeetsLockedRegion(range);
}

bool IsLockedRun(CorvelDoc* document, Run* run) {
  RunRange span;
  span.SetRunSpan(run, run);
  return InLockedRegion(document, span);
}

bool HasAttribute(const Run* run, int attrId) { return AttrList::GetStringValue(&run->attrs, attrId, nullptr); }

// The element's content becomes the one text, inside the caller's edit.
void ReplaceContent(CorvelDoc* document, Run* element, const CString& text) {
  RunRange inside;
  // The range is tied to the element itself and not to its children, so it can still be committed
  // after the children are freed.
  inside.Set(element, kOffsetInsideStart, element, kOffsetInsideEnd, 2);
  document->BeginRangeEdit(inside);
  RunFactory& factory = document->GetRunFactory();
  factory.FreeChildren(element);
  // An empty text leaves the element without children, which is how a block with SRC comes to keep
  // bare tags.
  if (!text.IsEmpty()) {
    if (Run* words = factory.CreateText(0)) {
      words->InsertText(0, text.GetString(), text.GetLength());
      element->AppendChild(words);
    }
  }
  document->CommitRangeEdit(inside, 1, 0);
}

void RemoveElement(CorvelDoc* document, Run* element) {
  // Fetched before the element is unlinked and freed, since the range committed at the end needs a
  // run that still exists.
  Run* parent = element->GetParent();
  RunRange span;
  span.SetRunSpan(element, element);
  document->BeginRangeEdit(span);
  element->Unlink();
  document->GetRunFactory().Free(element);
  RunRange caret;
  caret.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 2);
  document->CommitRangeEdit(caret, 1, 0);
}

// One recorded edit of the document around the change.
template <class Change>
void RecordEdit(CorvelDoc* document, int opcode, Change change) {
  // The change runs between BeginEdit and EndEdit, so whatever range edits it opens belong to the
  // one edit.
  RunRange selection;
  document->GetSelection(&selection);
  document->BeginEdit(selection, EditDescriptor(opcode));
  change();
  document->SetModifiedFlag(TRUE);
  document->EndEdit();
}

bool IsVBScript(const Run* script) {
  // A block without LANGUAGE counts as JavaScript. Comparing the first 8 characters also catches
  // longer values such as "VBScript.Encode".
  const char16_t* language = AttrList::GetStringValue(&script->attrs, ATTR_LANGUAGE, nullptr);
  return language && CString(language).Left(8).CompareNoCase(u"vbscript") == 0;
}

// The head's first client JavaScript block without SRC; unless every block
// is accepted, one the locked regions hold is passed over.
Run* FindHeadScript(CorvelDoc* document, Run* head, bool acceptLocked) {
  for (Run* run = head->GetFirstChild(); run; run = NextInDocument(run, head)) {
    if (!IsClientScriptElement(run) || HasAttribute(run, ATTR_SRC) || IsVBScript(run)) continue;
    if (acceptLocked || !IsLockedRun(document, run)) return run;
  }
  return nullptr;
}

int AppendToScript(CorvelDoc* document, Run* script, const CString& text) {
  if (IsLockedRun(document, script)) {
    CString message;
    host::MessageBox(GetLocalizedString(message, u"locker/lockedRegionChanged"), MB_OK);
    return 0;
  }
  // Unwrapping first keeps the markers from nesting when text is added to the same block again and
  // again.
  CString old = UnwrappedScriptText(script);
  old.TrimRight();
  // The line break that followed the old "<!--" is still in old, because just its right end was
  // trimmed. So "<!--\nvar a = 1;  \n//-->" becomes "<!--\n\nvar a = 1;\n\n", then the new text
  // and "\n//-->".
  const CString content = CString(u"\n<!--\n") + old + u"\n\n" + text + u"\n//-->\n";
  RecordEdit(document, kInsertMarkupOpcode, [&] { ReplaceContent(document, script, content); });
  return 1;
}

// The markup of a new block, parsed in the head's context; null when it
// does not parse.
Run* NewJavaScriptBlock(CorvelDoc* document, const CString& text) {
  const CString markup =
      CString(u"<script language=\"JavaScript\" type=\"text/JavaScript\">\n<!--\n") + text + u"\n//-->\n</script>";
  RunFactory& factory = document->GetRunFactory();
  Run* fragment = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return nullptr;
  Run* script = nullptr;
  // Parsing in the context of HEAD gives the fragment the runs the head itself would get; the
  // block is then looked for among the fragment's direct children.
  if (ParseMarkupIntoRun(*document, fragment, markup, TAG_HEAD) == S_OK) {
    for (Run* run = fragment->GetFirstChild(); run && !script; run = run->NextRaw()) {
      if (run->IsTagged() && run->tag == TAG_SCRIPT) script = run;
    }
  }
  // Taken out before the fragment is freed, so that the block outlives it. The caller gets a run
  // without a parent and has to place it in a tree.
  if (script) script->Unlink();
  factory.Free(fragment);
  return script;
}

}  // namespace

void GetRunSourceText(Run* run, CorvelDoc* document, CString& output) {
  RunRange span;
  span.SetRunSpan(run, run);
  // A failed write may have left part of the markup in output, so the caller gets an empty text
  // instead.
  if (!document->WriteRangeToString(span, output, 0)) output.Empty();
  output.TrimRight();
}

bool IsTextUsedByEventHandlers(CorvelDoc* document, const CString& text) {
  Run* root = document->GetRootRun();
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextInDocument(run, root)) {
    if (!run->IsTagged()) continue;
    int id = 0;
    int value = 0;
    // NextEntry moves the cursor on and fills in id and value; the handler's text is then fetched
    // by id.
    for (const AttrEntry* cursor = run->attrs.entries; AttrList::NextEntry(cursor, &id, &value);) {
      const char16_t* name = AttrIdToName(id);
      if (!name || CString(name).Left(2).CompareNoCase(u"on") != 0) continue;
      const char16_t* handler = AttrList::GetStringValue(&run->attrs, id, nullptr);
      if (handler && CString(handler).Find(text) >= 0) return true;
    }
  }
  return false;
}

void RemoveFunctionFromDocument(CorvelDoc* document, const CString& functionName) {
  Run* script = FindScriptElementDefining(document->GetRootRun(), functionName);
  if (!script) return;
  const CString text = UnwrappedScriptText(script);
  const CString remaining = RemoveFunctionFromScriptText(text, functionName);
  // Equal texts mean that nothing was cut out. A locked block is left alone without a message,
  // unlike in AppendToScript.
  if (remaining == text || IsLockedRun(document, script)) return;
  RecordEdit(document, kRemoveScriptFunctionOpcode, [&] {
    if (!CString(remaining).Trim().IsEmpty()) {
      // No break is added before "//-->": text that came out of a wrapper still has the one that
      // stood before the marker.
      ReplaceContent(document, script, CString(u"\n<!--\n") + remaining + u"//-->\n");
    } else if (HasAttribute(script, ATTR_SRC)) {
      // The tags still load the SRC file, so they stay even with no inline text left.
      ReplaceContent(document, script, CString());
    } else {
      RemoveElement(document, script);
    }
  });
}

int AddScriptToHead(CorvelDoc* document, const CString& scriptText) {
  Run* head = document->GetHeadRun();
  if (!head) return 0;
  CString text = scriptText;
  text.Trim();
  // A block that can be edited is preferred, even when a locked one comes before it in the head.
  if (Run* script = FindHeadScript(document, head, false)) return AppendToScript(document, script, text);
  RunRange end;
  end.Set(head, kOffsetInsideEnd, head, kOffsetInsideEnd, 2);
  if (InLockedRegion(document, end)) {
    // No unlocked block was found above, so one found now is locked. AppendToScript then shows its
    // message and returns 0; with no block at all the refusal is silent.
    if (Run* script = FindHeadScript(document, head, true)) return AppendToScript(document, script, text);
    return 0;
  }
  Run* script = NewJavaScriptBlock(document, text);
  if (!script) return 0;
  RecordEdit(document, kInsertMarkupOpcode, [&] {
    // The range edit begins at the insertion point and is committed with the span of the new
    // block, which exists in the tree only after AppendChild.
    document->BeginRangeEdit(end);
    head->AppendChild(script);
    RunRange placed;
    placed.SetRunSpan(script, script);
    document->CommitRangeEdit(placed, 1, 0);
  });
  return 1;
}
