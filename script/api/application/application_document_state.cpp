#include "script/api/application/application_document_state.h"

#include "engine/document/core/corvel_doc.h"
#include "platform/afx/frame_wnd.h"
#include "script/api/commands/document_commands.h"
#include "script/api/routines/page_windows.h"
#include "script/nodes/js_array_proxy.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

constexpr UINT kIdCloseFrame = 30280;

CorvelDoc* ObjectPage(JSContext* cx, unsigned argc, const JS::CallArgs& args, const char* name,
                      JS::MutableHandleObject object, bool& parsed) {
  JS::RootedObject given(cx);
  parsed = ParseJSArgs(cx, argc, args.array(), name, u"%O", &given);
  object.set(given);
  return parsed && given ? GetJSObjectDocument(given) : nullptr;
}

bool CanFinishDocLater(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject object(cx);
  bool parsed = false;
  CorvelDoc* page = ObjectPage(cx, argc, args, "canFinishDocLater", &object, parsed);
  if (!parsed) return false;
  args.rval().setBoolean(page != nullptr);
  return true;
}

bool CanShowDesignView(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject object(cx);
  bool parsed = false;
  CorvelDoc* page = ObjectPage(cx, argc, args, "canShowDesignView", &object, parsed);
  if (!parsed) return false;
  bool design = page && !page->IsSourceOnlyDocument();
  if (design) {
    CString extension;
    page->GetDefaultExtension(extension);
    const auto opensAsCode = GetDocumentStateNeighbours().opensAsCode;
    design = !(opensAsCode && opensAsCode(extension));
  }
  args.rval().setBoolean(design);
  return true;
}

bool CloseDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject object(cx);
  bool parsed = false;
  CorvelDoc* page = ObjectPage(cx, argc, args, "closeDocument", &object, parsed);
  if (!parsed) return false;
  CFrameWnd* frame = object ? GetDocumentParentFrame(object) : nullptr;
  const auto owner = GetDocumentStateNeighbours().runningDialogOwner;
  // The dialog's own frame closes once the dialog's script has ended.
  if (frame && owner && owner() == frame) {
    RequestFrameCloseAfterScripts(frame);
    return true;
  }
  if (page) ReleaseDocumentJSObjects(page);
  const bool closed = RunDocumentCommand(cx, object, "closeDocument", kIdCloseFrame);
  ReportPendingSelectionChanges();
  return closed;
}

template <bool (*DocumentStateNeighbours::*List)(CStringArray&)>
bool GetList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const auto read = GetDocumentStateNeighbours().*List;
  CStringArray items;
  if (!read || !read(items)) return true;
  JSArrayProxy array(cx, items);
  if (!array.Array()) return false;
  args.rval().setObject(*array.Array());
  return true;
}

constexpr JSFunctionSpec kDocumentStateFunctions[] = {
    JS_GUARDED_FN("canFinishDocLater", CanFinishDocLater, 1, 0),
    JS_GUARDED_FN("canShowDesignView", CanShowDesignView, 1, 0),
    JS_GUARDED_FN("closeDocument", CloseDocument, 1, 0),
    JS_GUARDED_FN("getTranslatorList", GetList<&DocumentStateNeighbours::translatorNames>, 0, 0),
    JS_GUARDED_FN("getRecentFileList", GetList<&DocumentStateNeighbours::recentFileURLs>, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationDocumentStateFunctions() { return kDocumentStateFunctions; }

DocumentStateNeighbours& GetDocumentStateNeighbours() {
  static DocumentStateNeighbours neighbours;
  return neighbours;
}
