/*
 * Fills the function pointers that the paste, drop, selection, link fixing, saving, snippet,
 * script and frame code hold with functions of the active content code, so that those parts reach
 * it without calling it directly. The hooks are plain functions and lambdas without captures, so
 * they keep no state of their own; several work on the one converter list that
 * TheActiveContentConverters returns. WireActiveContent has to run before those parts can use
 * active content, and UnwireActiveContent resets the list and then sets the hooks back to null.
 */
#include "shell/program/wiring/active_content_wiring.h"

#include "engine/document/commands/link_fix_services.h"
#include "engine/document/core/pending_document_edit.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/selection/selection_validation.h"
#include "extensions-ui/active-content/active_content_convert.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "extensions-ui/active-content/active_content_groups.h"
#include "extensions-ui/active-content/active_content_includes.h"
#include "extensions-ui/active-content/fix_active_content.h"
#include "extensions-ui/sites/server_models.h"
#include "script/api/document/page_fact_natives.h"
#include "script/api/editing/editing_natives.h"
#include "script/menus/snippets/snippet_insertion.h"
#include "shell/app/frames/document/frame_managers.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/idle/idle_bridges.h"

namespace {

// A converted element whose links were fixed gets its script written again.
void RegenerateActiveContent(CorvelDoc* document, Run* element) {
  // The span starts and ends at the same element, so the edit covers that element alone.
  RunRange span;
  span.SetRunSpan(element, element);
  // The descriptor and the span are declared before the edit, so they are still alive when the
  // edit is destroyed at the end of the function.
  const EditDescriptor descriptor(kConvertActiveContentOpcode);
  PendingDocumentEdit edit(document, span, descriptor);
  int options = kConvertUpdate;
  ConvertActiveContentElement(document, element, options, edit);
}

// No server model is registered: there is nothing to read.
void NoServerModelTexts(ServerModel*, CString& folder, CString& server, CString& language) {
  // All three texts are emptied, so a caller that reuses its strings never sees those of an
  // earlier call.
  folder.Empty();
  server.Empty();
  language.Empty();
}

ServerModel* LookUpServerModel(const CString& name) { return GetServerModelInfo(name); }

}  // namespace

// Each hook is overwritten without a look at its former value. The lambdas ask for the converter
// list when they are called, so nothing here keeps a pointer to it.
void WireActiveContent() {
  PageFactNeighbours& facts = GetPageFactNeighbours();
  facts.activeContentConverters = []() -> CActiveContentConverterList* { return &TheActiveContentConverters(); };
  // The active frame is looked up when the hook runs, not at wiring, so the call follows whichever
  // frame is active then.
  facts.fixUpActiveContent = [] { FixUpActiveContentInOpenDocuments(GetActiveCorvelFrame()); };
  // True as soon as the search finds one element; a page with no such element gives false.
  facts.hasUnconvertedActiveContent = [](CorvelDoc* page) {
    return !FindUnconvertedActiveContent(page).elements.empty();
  };
  facts.serverModelTexts = NoServerModelTexts;

  PasteServices& paste = GetPasteServices();
  paste.isActiveContentConverterDocument = [](CorvelDoc* document) {
    return TheActiveContentConverters().IsConverterDocument(document);
  };
  paste.convertActiveContentInRange = [](CorvelDoc* document, const RunRange& range, int options) {
    ConvertActiveContentInRange(document, range, options);
  };
  paste.expandRangeToActiveContentGroup = ExpandRangeToGroup;
  // The hook speaks in int and the list in DWORD, so the bits are cast on the way in and the
  // result of SetFlags on the way back.
  GetDropServices().setActiveContentMode = [](int bits) {
    return static_cast<int>(TheActiveContentConverters().SetFlags(static_cast<DWORD>(bits)));
  };
  // The range pointer is dereferenced unchecked, so the caller must pass a range.
  GetViewSelectionServices().adjustRangeAtActiveContent = [](CorvelView* view, RunRange* range, int kind) {
    return AdjustRangeForGroups(view, *range, kind);
  };
  GetLinkFixServices().regenerateActiveContent = RegenerateActiveContent;
  // Only the caret range matters here; the document is part of the hook's signature and goes
  // unused.
  GetEditingNeighbours().adjustForEmbeddedObjects = [](CorvelDoc*, RunRange& caret) {
    MoveCaretOutOfActiveContent(caret);
  };
  GetSnippetInsertionServices().fixupActiveContent = ActiveContentFixupEnabled;
  GetRunModelServices().isConvertedNoscript = IsConvertedNoscript;
  GetDocumentSaveServices().rewriteIncludeFilePaths = RewriteIncludeFilePathsForSave;
  GetFrameManagerHooks().fixUpActiveContent = CheckActiveContentOfOpenedFrame;
  SetServerModelLookup(LookUpServerModel);
  TheActiveContentConverters().RegisterSelectionListener(ProgramSelectionManager());
}

// The pointers are cleared one by one, so a hook added to WireActiveContent needs its own line
// here, or it stays set after unwiring.
void UnwireActiveContent() {
  TheActiveContentConverters().Reset();
  SetServerModelLookup(nullptr);
  GetFrameManagerHooks().fixUpActiveContent = nullptr;
  GetDocumentSaveServices().rewriteIncludeFilePaths = nullptr;
  GetRunModelServices().isConvertedNoscript = nullptr;
  GetSnippetInsertionServices().fixupActiveContent = nullptr;
  GetEditingNeighbours().adjustForEmbeddedObjects = nullptr;
  GetLinkFixServices().regenerateActiveContent = nullptr;
  GetViewSelectionServices().adjustRangeAtActiveContent = nullptr;
  GetDropServices().setActiveContentMode = nullptr;
  PasteServices& paste = GetPasteServices();
  paste.isActiveContentConverterDocument = nullptr;
  paste.convertActiveContentInRange = nullptr;
  paste.expandRangeToActiveContentGroup = nullptr;
  PageFactNeighbours& facts = GetPageFactNeighbours();
  facts.activeContentConverters = nullptr;
  facts.fixUpActiveContent = nullptr;
  facts.hasUnconvertedActiveContent = nullptr;
  facts.serverModelTexts = nullptr;
}
