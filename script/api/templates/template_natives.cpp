/*
 * Gives scripts their document functions for templates, library items and shared assets, mainly by
 * checking the call and passing the work on. A native parses its arguments, finds the page and,
 * where needed, the selection, then calls a function pointer from the one shared
 * TemplateNeighbours object. Several natives run site lookups and slot calls inside
 * ReportingSiteErrors, so a site-manager exception reaches the script as false. The shared-asset
 * dialog leads on to an insertion, which for a library item calls InsertLibraryItemNative with a
 * hand-built argument array.
 */
#include "script/api/templates/template_natives.h"

#include <functional>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/relative_uri.h"
#include "platform/win/system/message_box.h"
#include "script/api/commands/command_call.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/shared_assets.h"
#include "script/api/routines/source_offsets.h"
#include "script/api/workflow/script_workspace.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "script/translators/translators.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr int kDetachLibraryItemOpcode = 237;
// These match the kind numbers listed at SharedAssetChoice, which the dialog's owner fills in. Any
// other kind inserts nothing and gives the script undefined.
constexpr int kLibraryItemKind = 1;
constexpr int kImageKind = 2;
constexpr int kAnimationKind = 3;
constexpr int kLocalSiteLocation = 2;

const TemplateNeighbours& Owners() { return GetTemplateNeighbours(); }

// A site-manager exception becomes an error box; the answer is false.
bool ReportingSiteErrors(const std::function<bool()>& body) {
  // Other exception types pass through. A false from the body and a false after an exception look
  // alike to the caller.
  try {
    return body();
  } catch (const CZSiteManagerException& error) {
    AppMessageBox(nullptr, error.message, MB_OK | MB_ICONERROR, 0);
    return false;
  }
}

bool UpdateCurrentPage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  CString what = u"both";
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "updateCurrentPage", u"%*S", &what)) return false;
  if (!page) return false;
  const auto update = Owners().updateCurrentPage;
  if (!update) return ReportEmptySlot(cx, "TemplateNeighbours.updateCurrentPage", "updateCurrentPage");
  page->BeginEditGroup();
  args.rval().setBoolean(true);
  RunRange selection;
  if (!GetScriptSelectionRange(page, selection)) return true;
  const bool libraryOnly = what.CompareNoCase(u"library") == 0;
  const bool templateOnly = what.CompareNoCase(u"template") == 0;
  // Each flag is the negation of the opposite word: "library" gives (true, false) and "template"
  // gives (false, true). The default "both", or an unknown word, matches neither comparison and
  // gives (true, true).
  args.rval().setBoolean(
      ReportingSiteErrors([&] { return update(page, selection, !templateOnly, !libraryOnly, nullptr); }));
  return true;
}

// Uses the same slot as the plain update, but with the template alone and a replacement. The
// replacement is a local passed by address, so it is valid only until the slot returns.
bool EditDocAndUpdateFromTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  TemplateReplacement replacement;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "editDocAndUpdateFromTemplate", u"%d%d%S%d%d%S",
                              &replacement.first, &replacement.second, &replacement.firstText, &replacement.third,
                              &replacement.fourth, &replacement.secondText)) {
    return false;
  }
  if (!page) return false;
  const auto update = Owners().updateCurrentPage;
  if (!update) return ReportEmptySlot(cx, "TemplateNeighbours.updateCurrentPage", "editDocAndUpdateFromTemplate");
  page->BeginEditGroup();
  args.rval().setBoolean(true);
  RunRange selection;
  if (!GetScriptSelectionRange(page, selection)) return true;
  args.rval().setBoolean(ReportingSiteErrors([&] { return update(page, selection, false, true, &replacement); }));
  return true;
}

bool GetSelectedEditableRegion(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  bool flag = false;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "getEditableRegionList", u"%*B", &flag)) return false;
  RunRange selection;
  // Without a page or a selection the answer stays undefined, which a script can tell from -1 (in
  // no region) and -2 (across a region's bound).
  if (page && GetScriptSelectionRange(page, selection)) {
    args.rval().setInt32(FindEditableRegionIndex(*page, selection, flag));
  }
  return true;
}

bool ApplyTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  CString address;
  bool flag = true;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "applyTemplate", u"%*S%*B", &address, &flag)) {
    return false;
  }
  if (!page) return false;
  const auto apply = Owners().applyTemplate;
  if (!apply) return ReportEmptySlot(cx, "TemplateNeighbours.applyTemplate", "applyTemplate");
  const bool applied = ReportingSiteErrors([&] { return apply(page, address, flag); });
  // The body is looked up after the template call, so these are the runs the page has by then. The
  // selection moves to the first child even when the template was not applied; an empty body
  // leaves it alone.
  Run* body = page->GetBodyRun();
  if (Run* first = body ? body->GetFirstChild() : nullptr) {
    int start = -1, end = -1;
    if (GetRunSourceOffsets(page, first, start, end, false, false)) SelectSourceOffsets(page, start, end, true, true);
  }
  args.rval().setBoolean(applied);
  return true;
}

CString CurrentPageURL() {
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  return workspace ? workspace->CurrentPageURL() : CString();
}

bool AllowInsertSharedAsset(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool listUnknown = false;
  // The order of the tests decides the answer: no workspace in its edit state refuses, a
  // direct-edit site refuses, and a page in no defined site is allowed without asking for a list.
  const bool allowed = ReportingSiteErrors([&] {
    // Without workspaces nothing is being edited in one.
    if (!Owners().workspaceEditing) NoteEmptySlot("TemplateNeighbours.workspaceEditing");
    if (!Owners().workspaceEditing || !Owners().workspaceEditing()) return false;
    const CString pageURL = CurrentPageURL();
    int index = -1;
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(pageURL, &index);
    if (site && IsDirectEditSiteURL(pageURL)) return false;
    if (!site || index < 0) return true;
    listUnknown = !Owners().sharedAssetListEmpty;
    // Only 1, a list known to be empty, refuses; 0 and the -1 of missing settings both allow the
    // insertion.
    return !listUnknown && Owners().sharedAssetListEmpty(pageURL) != 1;
  });
  if (listUnknown) return ReportEmptySlot(cx, "TemplateNeighbours.sharedAssetListEmpty", "allowInsertSharedAsset");
  args.rval().setBoolean(allowed);
  return true;
}

bool InsertSharedAsset(JSContext* cx, CorvelDoc* page, JS::HandleObject self, const SharedAssetChoice& choice,
                       JS::MutableHandleValue rval) {
  // Existence is checked ahead of the kind, so nothing is copied or inserted for a missing asset:
  // the user sees a box and the script gets undefined.
  if (!CZSiteManager::GetInstance().ItemExists(choice.address, kLocalSiteLocation)) {
    AppMessageBox(nullptr, CString(LookupLocalizedString(u"Shared Assets JSObjDoc/asset not found warning")),
                  MB_OK | MB_ICONERROR, 0);
    rval.setUndefined();
    return true;
  }
  if (choice.kind == kLibraryItemKind) {
    CString localPath;
    CopySharedAssetToSite(choice.address, localPath);
    // The array has the layout of a native call's vp: slot 0 is the callee and later the return
    // value, slot 1 is this, and arguments start at slot 2. So four slots go with an argc of 2.
    // Rooting keeps the path string alive during the call.
    JS::RootedValueArray<4> call(cx);
    call[0].setUndefined();
    call[1].setObject(*self);
    JSString* path = JSNewStringFromCString(cx, localPath);
    if (!path) return false;
    call[2].setString(path);
    call[3].setBoolean(choice.keepLinked);
    const bool ok = InsertLibraryItemNative(cx, 2, call.begin());
    rval.set(call[0]);
    return ok;
  }
  if (choice.kind != kImageKind && choice.kind != kAnimationKind) {
    rval.setUndefined();
    return true;
  }
  JSDocChangeScope scope;
  const CString relative = MakeRelativeURI(choice.address, page ? CurrentPageURL() : CString());
  const auto insert = Owners().insertBarObject;
  const bool image = choice.kind == kImageKind;
  // Only an image passes its text; an animation passes null. An empty slot gives false, as does an
  // insert bar without that object.
  rval.setBoolean(insert && insert(image ? u"Image" : u"Vyrel", relative, image ? &choice.text : nullptr));
  return true;
}

bool DoInsertSharedAssetDialog(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString word;
  if (argc == 1 &&
      !ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "doInsertSharedAssetDialog", u"%S", &word)) {
    return false;
  }
  const auto dialog = Owners().sharedAssetDialog;
  if (!dialog) return ReportEmptySlot(cx, "TemplateNeighbours.sharedAssetDialog", "doInsertSharedAssetDialog");
  SharedAssetChoice choice;
  if (!dialog(argc == 1 ? AssetTypeCode(word) : 0, choice)) return true;
  JS::RootedObject self(cx, args.thisv().isObject() ? &args.thisv().toObject() : nullptr);
  if (!self) return false;
  bool ok = true;
  // The lambda ends with true, so a false here can only mean an exception. A failed insertion
  // travels in ok and becomes the native's return value; after an exception ok is still true and
  // the script reads false.
  const bool reported = !ReportingSiteErrors([&] {
    ok = InsertSharedAsset(cx, page, self, choice, args.rval());
    return true;
  });
  if (reported) args.rval().setBoolean(false);
  return ok;
}

bool IsDirectEditSite(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelView* view = ServiceGetActiveCorvelView();
  CorvelDoc* page = view ? ServiceViewDocument(view) : nullptr;
  CString address;
  // A page with a path is judged by that path first; the workspace address is the fallback. With
  // no page the address stays empty and the answer is false.
  if (page && !page->GetPathName().IsEmpty()) PathToFileURL(page->GetPathName(), address);
  if (page && address.IsEmpty()) address = CurrentPageURL();
  bool direct = false;
  // Both tests count only for an address inside a defined site, so a local file outside them gives
  // false.
  if (!address.IsEmpty() && CZSiteManager::GetInstance().GetSiteForURL(address)) {
    direct = IsDirectEditSiteURL(address) || address.Left(5).CompareNoCase(u"file:") == 0;
  }
  args.rval().setBoolean(direct);
  return true;
}

bool GetExtension(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSString* string = JSNewStringFromCString(cx, GetExtensionIfShort(CurrentPageURL(), true));
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// The inserted item keeps its content and loses its link to the file:
// the node is replaced by the markup of its inside.
void DetachLibraryItem(CorvelDoc& page) {
  DocEditScope scope(&page, u"PIViewRepElem::OnButtonOrphanRepelem", true, false);
  // This relies on the item being the selected node after the insertion; without a selected
  // container the page stays as it is.
  Run* item = GetSelectedNodeRun(&page, false);
  if (!item || !item->IsContainer()) return;
  // The inside is written out first, because the replacement below covers the whole node, content
  // included.
  CString markup;
  RunRange inside(RunPos{item, kOffsetInsideStart}, RunPos{item, kOffsetInsideEnd}, 2);
  page.WriteRangeToString(inside, markup, 0);
  RunRange whole(RunPos{item, kOffsetBefore}, RunPos{item, kOffsetAfter}, 2);
  page.BeginEdit(whole, EditDescriptor(kDetachLibraryItemOpcode));
  InsertMarkupAtRange(page, whole, markup, 0, CString());
  page.EndEdit();
  if (IsTranslatableMarkup(markup, markup.GetLength())) page.RunTranslators(TRUE, FALSE, false);
}

// The number is the argument count a script reads as the function's length; each native's parsing
// decides what it accepts. No terminating entry is needed, because the table goes out as a span
// that carries its size.
constexpr JSFunctionSpec kTemplateFunctions[] = {
    JS_GUARDED_FN("updateCurrentPage", UpdateCurrentPage, 1, 0),
    JS_GUARDED_FN("editDocAndUpdateFromTemplate", EditDocAndUpdateFromTemplate, 6, 0),
    JS_GUARDED_FN("getSelectedEditableRegion", GetSelectedEditableRegion, 1, 0),
    JS_GUARDED_FN("applyTemplate", ApplyTemplate, 2, 0),
    JS_GUARDED_FN("allowInsertSharedAsset", AllowInsertSharedAsset, 0, 0),
    JS_GUARDED_FN("doInsertSharedAssetDialog", DoInsertSharedAssetDialog, 1, 0),
    JS_GUARDED_FN("isDirectEditSite", IsDirectEditSite, 0, 0),
    JS_GUARDED_FN("getExtension", GetExtension, 0, 0),
};

// The regions in document order, each with its index.
void CollectRegionRuns(CorvelDoc& page, Run* container, bool withTemplateRegions, std::vector<Run*>& regions) {
  // A region is added before its children are searched, so an outer region has a lower index than
  // those nested in it. FindEditableRegionIndex depends on that order.
  for (Run* child = container->GetFirstChild(); child; child = child->NextRaw()) {
    if (page.IsEditableRegionRun(child) || (withTemplateRegions && page.IsTemplateEditableRegionRun(child))) {
      regions.push_back(child);
    }
    if (child->IsContainer()) CollectRegionRuns(page, child, withTemplateRegions, regions);
  }
}

// Inside the region's content: the region's own run counts only at an
// offset inside it.
bool PosInside(const RunPos& pos, const Run* region) {
  // A before or after offset on the region's own run belongs to its surroundings, while a position
  // on a descendant counts whatever its offset.
  if (pos.run == region) return pos.offset != kOffsetBefore && pos.offset != kOffsetAfter;
  for (const Run* up = pos.run ? pos.run->parent : nullptr; up; up = up->parent) {
    if (up == region) return true;
  }
  return false;
}

}  // namespace

int FindEditableRegionIndex(CorvelDoc& page, const RunRange& range, bool withTemplateRegions) {
  std::vector<Run*> regions;
  if (Run* root = page.GetRootRun()) CollectRegionRuns(page, root, withTemplateRegions, regions);
  RunPos start = range.start, end = range.end;
  start.NormalizeForward();
  end.Normalize();
  // The innermost region that holds the start: the last in document order.
  for (int i = static_cast<int>(regions.size()) - 1; i >= 0; --i) {
    Run* region = regions[i];
    const bool startInside = PosInside(start, region);
    const bool endInside = PosInside(end, region);
    if (startInside && endInside) return i;
    // The ends disagree about this region, so the range crosses its bound. For a range from region
    // 0 into region 1, region 1 is tested first: start outside, end inside, so -2. With both ends
    // outside, the loop goes on to the region before, which may enclose this one.
    if (startInside != endInside) return -2;
  }
  return -1;
}

bool InsertLibraryItemNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  CString path;
  bool keepLinked = true;
  const bool parsed =
      argc >= 2
          ? ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "insertLibraryItem", u"%S%B", &path, &keepLinked)
          : ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "insertLibraryItem", u"%S", &path);
  if (!parsed) return false;
  RunRange selection;
  if (!page || !GetScriptSelectionRange(page, selection)) return false;
  const auto insert = Owners().insertLibraryItem;
  if (!insert) return ReportEmptySlot(cx, "TemplateNeighbours.insertLibraryItem", "insertLibraryItem");
  const bool inserted = insert(page, selection, path);
  if (inserted && !keepLinked) DetachLibraryItem(*page);
  args.rval().setBoolean(inserted);
  return true;
}

std::span<const JSFunctionSpec> TemplateDocumentFunctions() { return kTemplateFunctions; }

// Created on the first call, so an owner can install its slot without depending on the order of
// static initialisation. A slot stays null until it is assigned.
TemplateNeighbours& GetTemplateNeighbours() {
  static TemplateNeighbours neighbours;
  return neighbours;
}
