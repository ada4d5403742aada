/*
 * Turns a snippet into one edit of the active page. A relative path is checked and loaded into a
 * record, the edit target supplies document and range, and before text, selected source, marker
 * element and after text are pasted as a single string. The marker is then looked up in the run
 * tree and gives way to the caret before the edit closes, so its removal belongs to the same step.
 * Once BeginEdit succeeds, the code must reach either EndEdit or RollBackEdit.
 */
#include "script/menus/snippets/snippet_insertion.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_name_lookup.h"
#include "engine/model/runs/run.h"
#include "platform/reg/profile.h"
#include "script/menus/snippets/snippet_files.h"

namespace {

constexpr const char16_t* kMarkerTagName = u"QV:DUMMY_IP";

// Pre-order step: the first child, else the next sibling of the run or of its nearest ancestor
// that has one. The climb stops at root, so root's own siblings stay out of the walk.
Run* NextRunOf(Run* run, const Run* root) {
  if (run->IsContainer() && run->FirstChildRaw()) return run->FirstChildRaw();
  for (Run* at = run; at && at != root; at = at->parent) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

bool HoldsActiveContent(Run* tree) {
  for (Run* run = tree->FirstChildRaw(); run; run = NextRunOf(run, tree)) {
    if (run->IsTagged() && (run->tag == TAG_APPLET || run->tag == TAG_EMBED || run->tag == TAG_OBJECT)) return true;
  }
  return false;
}

bool FixupActiveContent() {
  // An installed slot decides alone; the stored profile value is read only when the slot is empty.
  if (auto preference = GetSnippetInsertionServices().fixupActiveContent) return preference();
  return pl::AppProfile().GetProfileBool(u"HTML Preferences", u"Fixup Active Content", true);
}

// The snippet's markup, parsed apart from the page, holds active content.
bool SnippetHoldsActiveContent(CorvelDoc& document, const SnippetRecord& record) {
  Run* scratch = document.GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!scratch) return false;
  // Both texts are parsed as one string, so an element opened before the selection and closed
  // after it is seen whole. A failed parse counts as no active content, and the scratch run is
  // freed either way.
  const bool holds = SUCCEEDED(ParseMarkupIntoRun(document, scratch, record.before + u" " + record.after, TAG_BODY)) &&
                     HoldsActiveContent(scratch);
  document.GetRunFactory().Free(scratch);
  return holds;
}

// A comment the before text opens and leaves open would swallow the marker.
bool OpensUnclosedComment(const CString& text) {
  const int open = text.Find(u"<!--");
  if (open < 0) return false;
  int last = open;
  // Only the last opener matters: "<!-- a --><!-- b" contains a closer, but none after the second
  // opener, so it counts as open.
  for (int next = text.Find(u"<!--", last + 4); next >= 0; next = text.Find(u"<!--", last + 4)) last = next;
  return text.Find(u"-->", last + 4) < 0;
}

CString RelativeSnippetPath(const CString& path) {
  CString folder;
  GetSnippetsFolder(folder);
  // Undoes the folder + path join of InsertSnippetAtPath, so the recorded path can be passed in
  // again on replay. A path outside the folder is kept whole.
  if (path.GetLength() >= folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0) {
    return path.Mid(folder.GetLength());
  }
  return path;
}

}  // namespace

SnippetInsertionServices& GetSnippetInsertionServices() {
  static SnippetInsertionServices services;
  return services;
}

bool GetActiveEditTarget(CorvelDoc** document, RunRange* range) {
  *document = nullptr;
  auto target = GetSnippetInsertionServices().activeEditTarget;
  // A range of type 0 counts as no target even when the slot answers true.
  return target && target(document, range) && *document && range->type != 0;
}

void PlaceCaretAtInsertionMarker(CorvelDoc* document) {
  Run* root = document->GetRootRun();
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run; run = NextRunOf(run, root)) {
    const char16_t* name = run->IsTagged() ? LookupTagName(run->tag) : nullptr;
    if (!name || CString(name).CompareNoCase(kMarkerTagName) != 0) continue;
    // The caret is worked out while the marker is still in the tree and then moved off it; a caret
    // left on the run would refer to freed memory.
    RunPos place;
    place.Set(run, kOffsetBefore);
    place.Normalize();
    RunRange caret(place, place, 2);
    caret.MoveOffRun(run);
    run->Unlink();
    document->GetRunFactory().Free(run);
    document->CommitSelection(caret);
    return;
  }
}

bool InsertSnippetRecord(CorvelDoc* document, RunRange range, bool activeContentCheck, const SnippetRecord& record) {
  if (!document) return false;
  if (activeContentCheck) {
    // The preference is tested first, so the snippet is not parsed when it is off.
    if (!FixupActiveContent() || !SnippetHoldsActiveContent(*document, record)) return false;
    // Document and range are fetched again after the focus call and replace the caller's, so the
    // edit uses the target as it stands then.
    if (auto focus = GetSnippetInsertionServices().focusDocumentView) focus(document);
    if (!GetActiveEditTarget(&document, &range)) return false;
  }
  EditDescriptor step(kInsertSnippetOpcode);
  CString label;
  if (label.LoadString(kInsertSnippetLabel)) step.SetLabel(label);
  // The path is a script string, whatever it holds.
  step.FormatScript(1, {RelativeSnippetPath(record.path)});
  if (FAILED(document->BeginEdit(range, step))) return false;

  const CString marker = OpensUnclosedComment(record.before) ? CString() : CString(kInsertionMarker);
  CString text = record.before;
  if (range.IsNonEmpty()) {
    CString selected;
    // The paste replaces the range, so the selected source has to be carried along in the new
    // text.
    document->WriteRangeToString(range, selected, 0);
    text += selected;
  }
  text += marker + record.after;
  const HRESULT inserted = InsertMarkupAtRange(*document, range, text, 0, CString());
  if (FAILED(inserted)) {
    document->RollBackEdit();
    return false;
  }
  // Must come before EndEdit, or removing the marker would fall outside the step.
  if (!marker.IsEmpty()) PlaceCaretAtInsertionMarker(document);
  document->EndEdit();
  return true;
}

bool IsPathInsideSnippetsFolder(const CString& relativePath) {
  if (relativePath.IsEmpty()) return false;
  CString path = relativePath;
  path.Replace(u'/', u'\\');
  // Refuses rooted paths and a colon anywhere, which covers drive letters.
  if (path[0] == u'\\' || path.Find(u':') >= 0) return false;
  // Checks each component, trimmed, so " .. " counts as "..". A path such as "sub\..\x.csn" is
  // refused too, although it would end up inside the folder.
  for (int start = 0; start <= path.GetLength();) {
    int end = path.Find(u'\\', start);
    if (end < 0) end = path.GetLength();
    CString component = path.Mid(start, end - start);
    component.Trim();
    if (component == u"..") return false;
    start = end + 1;
  }
  return true;
}

bool InsertSnippetAtPath(const CString& relativePath, bool activeContentCheck) {
  if (!IsPathInsideSnippetsFolder(relativePath)) return false;
  CString folder;
  GetSnippetsFolder(folder);
  CString path = relativePath;
  path.Replace(u'/', u'\\');
  SnippetNode node;
  node.path = folder + path;
  SnippetRecord record;
  // A missing file leaves the record empty: its marker alone goes in.
  LoadSnippet(node, record, false);
  record.path = node.path;
  CorvelDoc* document = nullptr;
  RunRange range;
  if (!GetActiveEditTarget(&document, &range)) return false;
  return InsertSnippetRecord(document, range, activeContentCheck, record);
}
