#include "script/api/application/media_natives.h"

#include "engine/view/drop/media_markup.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/empty_slot.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/commands/command_call.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"

namespace {

// The active document frame's active view, when it is an editing view.
CorvelView* MediaTargetView() {
  auto* frame = dynamic_cast<CorvelFrame*>(ActiveFrameTarget());
  return frame ? CorvelView::CastToCorvelView(frame->GetActiveView()) : nullptr;
}

bool ExtractWidthAndHeightFromSWF(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString path;
  if (!ParseJSArgs(cx, argc, args.array(), "extractWidthAndHeightFromSWF", u"%S", &path)) return false;
  args.rval().setNull();
  int width = -1, height = -1;
  const auto read = GetApplicationNeighbours().movieFrameSize;
  if (!read || !read(path, width, height)) return true;
  JS::RootedValueArray<2> values(cx);
  values[0].setInt32(width);
  values[1].setInt32(height);
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

// The player markup the editing view writes for a dropped movie or video,
// so the insert bar's media objects put in the same player. A Vyrel movie
// gets the size of one whose own cannot be read: the insert bar sizes it
// from its file.
bool GetMediaMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString address;
  if (!ParseJSArgs(cx, argc, args.array(), "getMediaMarkup", u"%S", &address)) return false;
  JSString* markup = JSNewStringFromCString(cx, MediaFileMarkup(address, kUnknownMovieSide, kUnknownMovieSide));
  if (!markup) return false;
  args.rval().setString(markup);
  return true;
}

bool IsOfficeDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString path;
  bool flag = false;
  if (!ParseJSArgs(cx, argc, args.array(), "isOfficeDocument", u"%S%B", &path, &flag)) return false;
  const auto ask = GetApplicationNeighbours().isOfficeDocument;
  // Without the Office integration no file is an Office document.
  if (!ask) NoteEmptySlot("ApplicationNeighbours.isOfficeDocument");
  CorvelView* view = MediaTargetView();
  args.rval().setBoolean(view && ask && ask(view, path, flag));
  return true;
}

bool InsertLinkToDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString path;
  if (!ParseJSArgs(cx, argc, args.array(), "insertLinkToDocument", u"%S", &path)) return false;
  args.rval().setNull();
  const auto insert = GetApplicationNeighbours().insertLinkToDocument;
  if (!insert) return ReportEmptySlot(cx, "ApplicationNeighbours.insertLinkToDocument", "insertLinkToDocument");
  CorvelView* view = MediaTargetView();
  CString linkText;
  if (!view || !insert(view, path, linkText)) return true;
  JSString* string = JSNewStringFromCString(cx, linkText);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

constexpr JSFunctionSpec kMediaFunctions[] = {
    JS_GUARDED_FN("extractWidthAndHeightFromSWF", ExtractWidthAndHeightFromSWF, 1, 0),
    JS_GUARDED_FN("getMediaMarkup", GetMediaMarkup, 1, 0),
    JS_GUARDED_FN("isOfficeDocument", IsOfficeDocument, 2, 0),
    JS_GUARDED_FN("insertLinkToDocument", InsertLinkToDocument, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationMediaFunctions() { return kMediaFunctions; }
