/*
 * Runs the script calls that change the selected image's attributes and have the image editor
 * rework its file. An edit native finds the page and the selected node, checks the editor slots it
 * needs, opens an edit whose descriptor carries a replay script, changes the attributes and closes
 * the edit. Slots are checked before the edit is opened, so an empty one leaves neither an open
 * edit nor a changed page. The editable test and the copy into the temporary assets folder work on
 * addresses and site data and open no edit. Scripts reach the natives through the two tables at
 * the end.
 */
#include "script/api/images/image_edit_natives.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/draft_placement.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_ops.h"
#include "script/api/commands/command_call.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/editing/selection_edit_natives.h"
#include "script/api/images/image_editor.h"
#include "script/api/images/selected_image.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/view_selection_range.h"
#include "script/api/workflow/script_workspace.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"

namespace {

// The resize edits by the sizes given, and the image edits replayed by a
// transform script.
constexpr int kResizeOpcode = 182;
// A resize that gives one size has an opcode of its own, 214 for the height and 216 for the width.
constexpr int kResizeHeightOpcode = 214;
constexpr int kResizeWidthOpcode = 216;
// The same value as kResizeOpcode, so the opcode alone does not tell a transform from a resize;
// the script text in the descriptor does.
constexpr int kImageTransformOpcode = 182;
// The file states of a site's pages and images.
constexpr int kNotInSite = 0;
constexpr int kNew = 2;
constexpr int kUnmodified = 3;
constexpr int kDraft = 5;

// A null value becomes an empty string, so callers need only test IsEmpty.
CString AttributeText(const Run* run, int attrId) {
  const char16_t* value = run->GetAttribute(attrId, nullptr, false);
  return value ? CString(value) : CString();
}

// Runs from before the node to after it, so an edit over this range takes in the node itself and
// not just its content.
RunRange WholeRun(Run* run) { return RunRange(RunPos{run, kOffsetBefore}, RunPos{run, kOffsetAfter}, 2); }

// The script an image transform replays by: the editor's two texts as
// script string literals. Callers have checked that the editor is there.
CString TransformScript(CorvelDoc* page, const CString& src) {
  // Texts a and b give tl.getDocumentDOM().SetAndApplyImageTransform ("a", "b"); with both
  // escaped, since a bare quote or backslash in them would break the script when it is replayed.
  CString first, second;
  GetImageEditorNeighbours().transformTexts(page, src, first, second);
  return CString(u"tl.getDocumentDOM().SetAndApplyImageTransform (\"") + EscapeScriptString(first).View() + u"\", \"" +
         EscapeScriptString(second).View() + u"\");";
}

// Inside the open edit: the node's attributes change as one range edit.
template <class Change>
void ChangeAttributes(CorvelDoc& page, Run* node, const Change& change) {
  // Call it only between BeginEdit and EndEdit. The change has to happen between BeginRangeEdit
  // and CommitRangeEdit, which enclose it with the same range, and the page is marked modified
  // before the commit.
  const RunRange range = WholeRun(node);
  page.BeginRangeEdit(range);
  change(node->attrs);
  page.SetModifiedFlag(TRUE);
  page.CommitRangeEdit(range, 1, 0);
}

// Takes width and height as text. An empty text leaves its attribute alone, and a page without a
// selected tagged node is no error: the call returns undefined and changes nothing.
bool ResizeSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString width, height;
  // Parsing comes before the page is tested, so bad arguments fail the call even when there is
  // nothing to resize.
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "resizeSelection", u"%S%S", &width, &height)) {
    return false;
  }
  RunRange selection;
  if (!page || !GetScriptSelectionRange(page, selection)) return true;
  Run* node = GetSelectedNodeRun(page, true);
  if (!node || !node->IsTagged()) return true;
  // Checked before BeginEdit, because the return for an empty slot would otherwise leave the edit
  // open.
  const auto resample = GetImageEditorNeighbours().resample;
  if (!resample) return ReportEmptySlot(cx, "ImageEditorNeighbours.resample", "resizeSelection");
  // The two IsEmpty answers are equal when both sizes or neither are given, which selects 182.
  // With width "200" and an empty height they differ and width is not empty, so the opcode is 216.
  EditDescriptor descriptor(width.IsEmpty() == height.IsEmpty() ? kResizeOpcode
                            : width.IsEmpty()                   ? kResizeHeightOpcode
                                                                : kResizeWidthOpcode);
  if (!width.IsEmpty() && !height.IsEmpty()) {
    descriptor.FormatScript(2, {width, height});
  } else {
    descriptor.FormatScript(1, {width.IsEmpty() ? height : width});
  }
  page->BeginEdit(WholeRun(node), descriptor);
  ChangeAttributes(*page, node, [&](AttrList& attrs) {
    if (!width.IsEmpty()) attrs.SetStringValue(ATTR_WIDTH, width);
    if (!height.IsEmpty()) attrs.SetStringValue(ATTR_HEIGHT, height);
  });
  // The resample needs two numbers, so a size that reads as 0 is taken from the node, after the
  // attributes have changed. With width "200", no height and a HEIGHT of 50, the image is
  // resampled to 200 by 50.
  int w = DecimalAttribute(width), h = DecimalAttribute(height);
  if (w == 0) w = DecimalAttribute(AttributeText(node, ATTR_WIDTH));
  if (h == 0) h = DecimalAttribute(AttributeText(node, ATTR_HEIGHT));
  // Runs inside the open edit. Its result is not looked at: the attribute change stands whether or
  // not the file was resampled.
  resample(page, AttributeText(node, ATTR_SRC), w, h);
  page->EndEdit();
  return true;
}

// Resamples the file to the size its WIDTH and HEIGHT already state. The attributes stay as they
// are, so no edit is opened here.
bool ResizeGraphic(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  Run* node = page ? GetSelectedNodeRun(page, true) : nullptr;
  if (!node || !node->IsTagged()) return true;
  const auto resample = GetImageEditorNeighbours().resample;
  if (!resample) return ReportEmptySlot(cx, "ImageEditorNeighbours.resample", "resizeGraphic");
  const bool resampled =
      resample(page, AttributeText(node, ATTR_SRC), DecimalAttribute(AttributeText(node, ATTR_WIDTH)),
               DecimalAttribute(AttributeText(node, ATTR_HEIGHT)));
  CView* view = FindFirstDocOfKind(page, false);
  RunRange range;
  // The view reloads the picture only after a successful resample, and only when its selection
  // range is complete and the node is an IMG without children, which is the item
  // reloadSelectedPicture expects.
  bool complete = false;
  if (resampled && view && GetViewSelectionRange(view, range, complete) && complete && node->tag == TAG_IMG &&
      !node->GetFirstChild() && GetImageViewNeighbours().reloadSelectedPicture) {
    GetImageViewNeighbours().reloadSelectedPicture(view);
  }
  return true;
}

// Puts the file back first, then measures it, then writes the measured size into WIDTH and HEIGHT.
// Measuring earlier would record the size of the transformed image.
bool RevertToOriginal(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  Run* node = page ? GetSelectedNodeRun(page, true) : nullptr;
  if (!node || !node->IsTagged()) return true;
  const CString src = AttributeText(node, ATTR_SRC);
  if (src.IsEmpty()) return true;
  const ImageEditorNeighbours& n = GetImageEditorNeighbours();
  if (!n.restoreOriginal) return ReportEmptySlot(cx, "ImageEditorNeighbours.restoreOriginal", "revertToOriginal");
  // Both slots are required before restoreOriginal runs. Otherwise the file could be put back
  // while the attributes and the recorded script still described the transformed image.
  if (!n.transformTexts) return ReportEmptySlot(cx, "ImageEditorNeighbours.transformTexts", "revertToOriginal");
  n.restoreOriginal(page, src);
  int width = -1, height = -1;
  ServiceGetImageDimensions(page, src, width, height);
  CString widthText, heightText;
  widthText.Format(u"%d", width);
  heightText.Format(u"%d", height);
  EditDescriptor descriptor(kImageTransformOpcode);
  // Asked for after the restore, so the script holds the transform texts as they stand once the
  // original is back.
  descriptor.SetScriptText(TransformScript(page, src));
  page->BeginEdit(WholeRun(node), descriptor);
  ChangeAttributes(*page, node, [&](AttrList& attrs) {
    attrs.SetStringValue(ATTR_WIDTH, widthText);
    attrs.SetStringValue(ATTR_HEIGHT, heightText);
  });
  page->EndEdit();
  return true;
}

// Leaves the edit to SetSelectionAttribute. Without a page it returns false, where the other edit
// natives here return true with an undefined result.
bool SetImageBorder(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString border;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setImageBorder", u"%S", &border)) return false;
  return page && SetSelectionAttribute(cx, page, ATTR_BORDER, border);
}

// One body for both directions: Step is 1 for doSharpenUp and -1 for doSharpenDown. The new level
// is applied to the file first, and only then is the resulting SRC recorded as an edit.
template <int Step>
bool SharpenStep(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return true;
  CView* view = FindFirstDocOfKind(page, false);
  // The view is refreshed before the selection is examined, so this happens even when the call
  // then finds nothing to sharpen.
  if (view && GetImageViewNeighbours().refreshSelectedPicture) {
    GetImageViewNeighbours().refreshSelectedPicture(view, false);
  }
  RunRange selection;
  Run* node = GetScriptSelectionRange(page, selection) ? GetSelectedNodeRun(page, true) : nullptr;
  if (!node || !node->IsTagged()) return true;
  const char* name = Step > 0 ? "doSharpenUp" : "doSharpenDown";
  const ImageEditorNeighbours& n = GetImageEditorNeighbours();
  if (!n.sharpenLevel) return ReportEmptySlot(cx, "ImageEditorNeighbours.sharpenLevel", name);
  if (!n.applySharpenLevel) return ReportEmptySlot(cx, "ImageEditorNeighbours.applySharpenLevel", name);
  if (!n.transformTexts) return ReportEmptySlot(cx, "ImageEditorNeighbours.transformTexts", name);
  const CString src = SelectedImageAttribute(page, ATTR_SRC);
  const int next = n.sharpenLevel(page, src) + Step;
  // Levels run from 0 to kMaxImageSharpenLevel. At level 10 a step up gives 11, and at level 0 a
  // step down gives -1; both end here quietly, with the file and the page unchanged.
  if (next < 0 || next > kMaxImageSharpenLevel) return true;
  EditDescriptor descriptor(kImageTransformOpcode);
  CString newSrc;
  // Done before BeginEdit, so a level that could not be applied leaves no edit behind.
  if (!n.applySharpenLevel(page, src, next, newSrc)) return true;
  // Built from the new SRC and not the old one, because applying the level may have changed which
  // file the image uses.
  descriptor.SetScriptText(TransformScript(page, newSrc));
  page->BeginEdit(WholeRun(node), descriptor);
  ChangeAttributes(*page, node, [&](AttrList& attrs) { attrs.SetStringValue(ATTR_SRC, newSrc); });
  page->EndEdit();
  return true;
}

// The address of the image's folder as a local path ends in the site's
// temporary assets folder: the site whose local root that folder is in.
CSiteInfo* TemporaryAssetsSite(const CString& localPath) {
  CString folder = localPath.Left(std::max(localPath.ReverseFind(u'\\'), localPath.ReverseFind(u'/')));
  const int last = std::max(folder.ReverseFind(u'\\'), folder.ReverseFind(u'/'));
  if (folder.Mid(last + 1) == u"AssetsTemp") folder = folder.Left(last);
  folder += u"\\";
  CSites& sites = CSites::Get();
  // Searched from the end, so of two sites with the same root the later one in the list is
  // returned.
  for (int i = sites.GetCount() - 1; i >= 0; --i) {
    CSiteInfo* site = sites.GetAt(i);
    CString root = site ? site->m_LocalDirectory : CString();
    // A root stored as C:\site gets its closing separator here; the comparison below is exact and
    // would miss it otherwise.
    if (!root.IsEmpty() && root.Right(1) != u"\\" && root.Right(1) != u"/") root += u"\\";
    if (site && root == folder) return site;
  }
  return nullptr;
}

bool IsFileAddress(const CString& address) { return address.Left(5).CompareNoCase(u"file:") == 0; }

// The local path a "file" address names; empty for another address.
CString FileAddressPath(const CString& address) {
  CString path;
  return FileURLToLocalPath(address, path) ? path : CString();
}

// The SRC resolved against the folder of the page's address.
CString ResolveAgainstPage(const CString& src, const CString& pageURL) {
  const CString folder = pageURL.Left(pageURL.ReverseFind(u'/'));
  CString address;
  MakeAbsoluteURL(folder, nullptr, src, address);
  return address.IsEmpty() ? src : address;
}

// Gathers the sites, the edit rights and the file state of the image's address, rules out the
// cases that are refused outright, and leaves the last word to the editor's canEditLocalFile.
bool DecideEditableImage(CorvelDoc* page) {
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  const CString pageURL = workspace ? workspace->CurrentPageURL() : CString();
  const CString src = SelectedImageAttribute(page, ATTR_SRC);
  if (src.IsEmpty()) return false;
  CString address = src;
  // Without a workspace or a current page address there is no folder to resolve against, and the
  // SRC is used as it stands.
  if (!pageURL.IsEmpty()) address = ResolveAgainstPage(src, pageURL);
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CSiteInfo* pageSite = sites.GetSiteForURL(pageURL);
  CSiteInfo* imageSite = sites.GetSiteForURL(address);
  const bool editable = sites.GetSiteWithEditRights(address) != nullptr;
  const int state = GetFileState(address, false);
  // An image on a page that is edited directly on its site is refused, whatever its own state.
  if (pageSite && IsDirectEditSiteURL(pageURL)) return false;
  CString localPath;
  // The image's site maps the address to a local path if there is one. Otherwise only a "file"
  // address yields a path, and it stays empty for the rest.
  if (imageSite) {
    imageSite->URLToLocalPath(address, localPath);
  } else if (IsFileAddress(address)) {
    localPath = FileAddressPath(address);
  }
  // Refuses an unmodified image whose site is not the page's site, and an address that is neither
  // a "file" address nor in a site with edit rights.
  if ((state == kUnmodified && imageSite != pageSite) || address.IsEmpty() || !(IsFileAddress(address) || editable)) {
    return false;
  }
  const auto canEdit = GetImageEditorNeighbours().canEditLocalFile;
  // Without the image editor no file is its to edit.
  if (!canEdit) NoteEmptySlot("ImageEditorNeighbours.canEditLocalFile");
  // An image outside the sites' files passes only if TemporaryAssetsSite finds a site for its
  // folder. The states not named here or below are refused.
  if (state == kNotInSite) return TemporaryAssetsSite(localPath) && canEdit && canEdit(localPath, address);
  if (state == kNew || state == kUnmodified || state == kDraft) return canEdit && canEdit(localPath, address);
  return false;
}

// The result is a boolean in every case, false without a page. An image that passes the test is
// still reported as not editable while the view's crop tracker is active.
bool IsEditableImage(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  bool editable = page && DecideEditableImage(page);
  if (editable) {
    CView* view = FindFirstDocOfKind(page, false);
    editable = !(view && GetImageViewNeighbours().cropping && GetImageViewNeighbours().cropping(view));
  }
  args.rval().setBoolean(editable);
  return true;
}

// The size within the role's limits, keeping the aspect ratio.
void FitToRole(const RoleImageSettings& role, int& width, int& height) {
  // An unknown size, such as the -1 a caller starts with, is left alone; this also keeps zero out
  // of the divisions below.
  if (width <= 0 || height <= 0) return;
  // With limits of 800 by 300, an image of 2000 by 1000 becomes 800 by 400 here and 600 by 300 in
  // the next step. That step only shrinks the width, so the first limit still holds. The product
  // is taken as long long because two large ints could overflow.
  if (width > role.maxWidth) {
    height = static_cast<int>(static_cast<long long>(height) * role.maxWidth / width);
    width = role.maxWidth;
  }
  if (height > role.maxHeight) {
    width = static_cast<int>(static_cast<long long>(width) * role.maxHeight / height);
    height = role.maxHeight;
  }
}

// Accepts a "file" address or a plain local path and returns the local path of the copy.
bool AddImageToSiteTempAssetsAndResize(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString address;
  if (!ParseJSArgs(cx, argc, args.array(), "insertObject", u"%S", &address)) return false;
  CString localPath = IsFileAddress(address) ? FileAddressPath(address) : address;
  // A missing source is shown to the user and returned as the value false, so the script keeps
  // running and can test for it.
  if (localPath.IsEmpty() || GetFileAttributes(localPath) == INVALID_FILE_ATTRIBUTES) {
    LocalizedMessageBox(u"workspace error handling/file not found", MB_OK | MB_ICONEXCLAMATION);
    args.rval().setBoolean(false);
    return true;
  }
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  const CString pageURL = workspace ? workspace->CurrentPageURL() : CString();
  int width = -1, height = -1;
  // If the size stays at -1, FitToRole changes nothing, no resize is asked for, and the original
  // is copied.
  ServiceGetImageDimensions(nullptr, address, width, height);
  RoleImageSettings role;
  // The role's limits are used only if its settings could be read and say that dimensions are
  // limited.
  const bool limited = ServiceGetCurrentGroupSettings(role) && role.dimensionsLimited;
  const int naturalWidth = width, naturalHeight = height;
  if (limited) FitToRole(role, width, height);
  const bool resize = width != naturalWidth || height != naturalHeight;
  // A resize writes the reserved file; without one the original is copied.
  const CString target = CopyIntoAssetsTemp(localPath, pageURL, resize);
  const CString targetPath = FileAddressPath(target);
  // Without a local path for the target the native itself fails, unlike the missing source above,
  // which is an ordinary result.
  if (targetPath.IsEmpty()) return false;
  if (resize) ServiceResampleImage(address, target, width, height, limited ? role.jpegQuality : 100);
  JSString* string = JSNewStringFromCString(cx, targetPath);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// Both sharpen rows come from the one template, so a change to SharpenStep reaches both script
// names.
constexpr JSFunctionSpec kImageEditFunctions[] = {
    JS_GUARDED_FN("resizeSelection", ResizeSelection, 2, 0),   JS_GUARDED_FN("resizeGraphic", ResizeGraphic, 0, 0),
    JS_GUARDED_FN("revertToOriginal", RevertToOriginal, 0, 0), JS_GUARDED_FN("setImageBorder", SetImageBorder, 1, 0),
    JS_GUARDED_FN("doSharpenUp", SharpenStep<1>, 0, 0),        JS_GUARDED_FN("doSharpenDown", SharpenStep<-1>, 0, 0),
    JS_GUARDED_FN("isEditableImage", IsEditableImage, 0, 0),
};

// Kept apart from the table above because this row belongs to the application object and works
// without a document.
constexpr JSFunctionSpec kImageEditApplicationFunctions[] = {
    JS_GUARDED_FN("AddImageToSiteTempAssetsAndResize", AddImageToSiteTempAssetsAndResize, 1, 0),
};

}  // namespace

// The span refers to a table that lives as long as the program, so callers may keep it and free
// nothing.
std::span<const JSFunctionSpec> ImageEditDocumentFunctions() { return kImageEditFunctions; }

std::span<const JSFunctionSpec> ImageEditApplicationFunctions() { return kImageEditApplicationFunctions; }
