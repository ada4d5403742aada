// The script layer's view of the page and command documents.
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/core/doc_script_hooks.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/js_mfc_doc.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/script_host.h"
#include "shell/app/script_bindings.h"

namespace {

// Null for a page document; the functions below tell the two kinds of document apart by this.
JSMfcDoc* Command(CorvelDoc* doc) { return AsJSMfcDoc(doc); }

// The opcode of a script's edit that has no label.
constexpr int kUnlabelledScriptEditOpcode = 103;

// A selection counts only with a type and both end runs; otherwise the body is taken, and without
// a body the range stays as constructed.
RunRange SelectionOrBody(CorvelDoc* doc) {
  RunRange range;
  doc->GetSelection(&range);
  if (range.type != 0 && range.start.run && range.end.run) return range;
  RunRange body;
  if (Run* run = doc->GetBodyRun()) body.SetRunSpan(run, run);
  return body;
}

// The caller closes the edit through the endEdit service. With a label, a fresh descriptor
// replaces the one made with the opcode, so an edit carries either the opcode or the label.
void BeginLabelledEdit(CorvelDoc* doc, const CString& label) {
  EditDescriptor descriptor(kUnlabelledScriptEditOpcode);
  if (!label.IsEmpty()) {
    descriptor = EditDescriptor();
    descriptor.SetLabel(label);
  }
  doc->BeginEdit(SelectionOrBody(doc), descriptor);
}

bool IsCell(int tag) { return tag == TAG_TD || tag == TAG_TH; }

// A script that sets an attribute of one selected cell (or row) means all
// the selected cells (or rows), as the user's own table commands do.
std::vector<Run*> AttributeTargets(CorvelDoc* doc, Run* element) {
  const bool cell = IsCell(element->tag);
  // Any other element stands for itself alone, whatever is selected.
  if (!cell && element->tag != TAG_TR) return {element};
  RunRange selection;
  doc->GetSelection(&selection);
  if (!selection.type || !selection.IsValid()) return {element};
  RunRange own;
  own.SetRunSpan(element, element);
  ScopedRunCursor cursor;
  // A script may change a cell outside the selection; then only that cell is meant and the
  // selected ones stay as they are.
  if (!cursor->RangesOverlap(own, selection)) return {element};
  std::vector<Run*> targets;
  // An explicit stack walks the tree from the body, or from the element itself when there is no
  // body. The walk goes on below a match, so overlapping cells of a nested table are taken too.
  std::vector<Run*> pending{doc->GetBodyRun() ? doc->GetBodyRun() : element};
  while (!pending.empty()) {
    Run* at = pending.back();
    pending.pop_back();
    if (at->IsTagged() && (cell ? IsCell(at->tag) : at->tag == TAG_TR)) {
      RunRange span;
      span.SetRunSpan(at, at);
      if (cursor->RangesOverlap(span, selection)) targets.push_back(at);
    }
    std::vector<Run*> children;
    for (Run* child = at->FirstChildRaw(); child; child = child->NextRaw()) children.push_back(child);
    // Pushed last child first, so that the first is popped first: cells A, B, C go on as C, B, A
    // and come off as A, B, C. This keeps the targets in document order, on which
    // SetAttributeUndoable relies.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  // The result is never empty, since the caller takes its front and back.
  if (targets.empty()) targets.push_back(element);
  return targets;
}

// One undoable step of its own; an attribute name the registry does not
// know yet joins it, as the parser would add it.
void SetAttributeUndoable(CorvelDoc* doc, Run* element, const CString& name, const CString& value) {
  if (!doc || !element) return;
  // An id of 0 means the name cannot be used, and the document is left untouched before any edit
  // begins.
  const int attrId = AttrNameToId(name, doc->IsXmlDocument(), true);
  if (!attrId) return;
  const std::vector<Run*> targets = AttributeTargets(doc, element);
  // The targets are in document order: their span holds every change.
  RunRange range;
  range.SetRunSpan(targets.front(), targets.back());
  // When the edit does not begin there is nothing to end; once it has begun, EndEdit below is
  // reached whether or not the range edit starts.
  if (doc->BeginEdit(range, MakeSetAttributeDescriptor(attrId, value, false)) != S_OK) return;
  if (doc->BeginRangeEdit(range) == S_OK) {
    // All targets change inside the one edit, so a single undo takes back the whole selection.
    for (Run* target : targets) target->SetAttributeString(attrId, value, nullptr);
    doc->SetModifiedFlag(TRUE);
    doc->CommitRangeEdit(range, 1, 0);
  }
  doc->EndEdit();
}

// A frame reference starts from the frameset view that shows the document:
// a frameset page's own view, or the placeholder of a page shown alone.
void LookupFrameset(CorvelDoc* current, FramesetLookup& out) {
  // With no such view, the result keeps the status it came with.
  CorvelFramesetView* view = FindFramesetViewShowing(current);
  if (!view) return;
  if (!view->IsShowingFrameset()) {
    out.status = FramesetLookup::kCurrent;
    return;
  }
  out.status = FramesetLookup::kFound;
  out.framesetDocument = view->GetListenedDocument();
  const std::vector<CWnd*> views = view->CollectFrameViews();
  // Walked backwards to fill the list last frame first: views A, B, C give the documents of C, B,
  // A. A frame without an editing view adds a null, so that the positions still match the frames.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    CorvelView* editing = CorvelView::CastToCorvelView(*it);
    out.frameDocumentsLastFirst.push_back(editing ? editing->GetCorvelDocument() : nullptr);
  }
}

// The document is told of its closing while it is still whole, then deleted; the caller's pointer
// is dead afterwards.
void CloseDocument(CorvelDoc* doc) {
  doc->OnCloseDocument();
  delete doc;
}

// The caller owns the result and gives it up through CloseDocument; null when the document could
// not be set up, which is then already closed.
CorvelDoc* NewPageDocument() {
  auto* doc = new CZCorvelDoc;
  if (doc->OnNewDocument()) return doc;
  CloseDocument(doc);
  return nullptr;
}

// Only constructed here, not yet loaded: OpenDocument does that, and the kind chosen now decides
// which way it opens and where OpenErrorText looks.
CorvelDoc* NewDocumentForOpening(bool commandDocument) {
  if (commandDocument) return new JSMfcDoc;
  return new CZCorvelDoc;
}

bool OpenDocument(CorvelDoc* doc, const CString& path) {
  if (JSMfcDoc* command = Command(doc)) return command->Open(path);
  return doc->OnOpenDocument(path) != FALSE;
}

CString OpenErrorText(CorvelDoc* doc) {
  if (JSMfcDoc* command = Command(doc)) return command->GetOpenErrorText();
  return doc->GetLastError();
}

// At open: a page without scripts gets its global on first use.
int PrepareScope(CorvelDoc* doc, CString& errorText) {
  // Runs first, since it fills the error text that a command document then notes, for success and
  // failure alike.
  const int made = PrepareDocumentJSScope(doc, errorText);
  if (JSMfcDoc* command = Command(doc)) command->NoteScriptScopeResult(made != 0, errorText);
  return made;
}

}  // namespace

namespace script_bindings {

// Joins the two sides in both directions: the hooks let documents call the script layer, and the
// services let the script layer reach documents without knowing their classes.
void BindDocuments() {
  DocumentScriptHooks hooks;
  hooks.ensureScope = PrepareScope;
  hooks.releaseScope = ReleaseDocumentJSObjects;
  hooks.holdNodeObject = [](CorvelDoc* d, Run* run) -> void* { return NewRootedJSNode(run, d); };
  // The document holds the object as a plain pointer, so only one that holdNodeObject returned may
  // come back here for the cast.
  hooks.releaseNodeObject = [](void* hold) { return ReleaseRootedJSNode(static_cast<JSNodeCell*>(hold)); };
  SetDocumentScriptHooks(hooks);

  // A reference to the shared table, so each assignment takes effect at once; the hooks above are
  // filled first and handed over whole.
  ScriptHostServices& s = GetScriptHostServices();
  s.scopeSlot = [](CorvelDoc* d) { return d->GetScriptScopeHolder(); };
  s.rootRun = [](CorvelDoc* d) { return d->GetRootRun(); };
  s.bodyRun = [](CorvelDoc* d) { return d->GetBodyRun(); };
  s.titleRun = [](CorvelDoc* d) { return d->GetTitleRun(); };
  s.pathName = [](CorvelDoc* d) { return CString(d->GetPathName()); };
  s.location = [](CorvelDoc* d) { return d->GetDocumentURL(); };
  s.watchedPointers = [](CorvelDoc* d) { return &d->GetWatchedPointers(); };
  s.isLive = [](const CorvelDoc* d) { return CorvelDoc::IsLive(d); };
  s.getLockState = [](CorvelDoc* d) { return static_cast<DWORD>(d->GetScriptStateWord()); };
  s.setLockState = [](CorvelDoc* d, DWORD state) { d->SetScriptStateWord(static_cast<int>(state)); };
  s.editGroupState = [](CorvelDoc* d) { return d->GetEditGroupCount() > 0 ? 2 : 0; };
  // Sets the open groups aside without ending them. With three open, the token is 3 and the count
  // drops to 0; reopenEditGroups given 3 puts the count back.
  s.closeEditGroups = [](CorvelDoc* d) {
    const DWORD_PTR token = static_cast<DWORD_PTR>(d->GetEditGroupCount());
    d->SetEditGroupCount(0);
    return token;
  };
  s.reopenEditGroups = [](CorvelDoc* d, DWORD_PTR token) {
    // No groups were set aside, so a new one begins instead of a count being restored.
    if (token == 0) {
      d->BeginEditGroup();
    } else {
      d->SetEditGroupCount(static_cast<int>(token));
    }
  };
  s.endEditGroup = [](CorvelDoc* d) {
    // Ends a group only while one is open, so a surplus call does nothing.
    if (d->GetEditGroupCount() > 0) d->EndEditGroup();
  };
  s.beginLabelledEdit = BeginLabelledEdit;
  s.endEdit = [](CorvelDoc* d) { d->EndEdit(); };
  s.isCommandDocument = [](CorvelDoc* d) { return Command(d) != nullptr; };
  // Like the other services for command documents below, this does nothing for a page.
  s.loadUIDocument = [](CorvelDoc* d) {
    if (JSMfcDoc* command = Command(d)) command->OpenUIDocument();
  };
  s.closeCommandDocument = [](CorvelDoc* d) {
    if (JSMfcDoc* command = Command(d)) command->ReleaseScripts();
  };
  s.closeDocument = CloseDocument;
  s.lookupFrameset = LookupFrameset;
  s.frameElementDocument = FindFrameElementDocument;
  s.newPageDocument = NewPageDocument;
  s.newDocumentForOpening = NewDocumentForOpening;
  s.openDocument = OpenDocument;
  s.openErrorText = OpenErrorText;
  // False for a page document as well as for a command document of another sort.
  s.isConfigurationDocument = [](CorvelDoc* d) {
    JSMfcDoc* command = Command(d);
    return command && command->IsConfigurationDocument();
  };
  s.clearScriptFiles = [](CorvelDoc* d) {
    if (JSMfcDoc* command = Command(d)) command->ClearScriptFiles();
  };
  s.addScriptFile = [](CorvelDoc* d, const CString& path, ULONGLONG fileTime) {
    if (JSMfcDoc* command = Command(d)) command->AddScriptFile(path, fileTime);
  };
  // Queries of command documents empty the navigation cache when they close.
  s.usesNavigationCache = [](CorvelDoc* d) { return Command(d) != nullptr; };
  s.isXmlDocument = [](CorvelDoc* d) { return d->IsXmlDocument(); };
  s.setAttributeUndoable = SetAttributeUndoable;
}

}  // namespace script_bindings
