/*
 * Script calls become http request objects that run on the spot or on a thread. The natives that
 * fetch or post read their arguments and call the public request functions, which fill a request
 * and end in RunOrStart, its owner from then on. An empty callback name selects the immediate run,
 * which yields a status and data; a name selects the thread, which yields a request number. A
 * download may first pass through the save-as dialog, which replaces its target path.
 */
#include "script/api/http/http_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/view.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/dlg/file_dialog.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/editing_settings.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/frame/native_stubs.h"
#include "script/http/http_request.h"
#include "script/http/http_request_view.h"
#include "script/http/http_settings.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/services/app_services.h"
#include "shell/controls/choosers/pxfile_dialog.h"

namespace {

constexpr UINT kSaveAsTitle = 61441;
constexpr UINT kAllFilesFilter = 61442;
constexpr UINT kOverwriteQuestion = 7258;
// Counts the terminating null, so a file name of at most 259 characters fits.
constexpr int kPathBufferLength = 260;
constexpr int kStatusOK = 200;
constexpr char16_t kFormContentType[] = u"application/x-www-form-urlencoded";

constexpr JSClass kHTTPClass = {"HTTP", 0, nullptr, nullptr, nullptr, nullptr};

CView* FirstView(CorvelDoc* document) {
  return document && !document->GetViews().empty() ? document->GetViews().front() : nullptr;
}

// Runs the request at once without a callback name; otherwise hands it to
// the request list of the document's form view and starts its thread.
int RunOrStart(JSObject* object, http* request, CString* out) {
  // Done before both ways of running, so that each request goes out with the time-out set.
  LoadHttpTimeoutPreference();
  if (request->callbackName.IsEmpty()) {
    const int status = request->Run();
    // Run leaves its outcome in the request's data, which has to be copied out before the request
    // is deleted. With a callback, out is never written.
    if (out) *out = request->data;
    delete request;
    return status;
  }
  CView* view = FirstView(GetJSObjectDocument(object));
  const auto requests = GetScriptApiNeighbours().formViewRequests;
  if (view && !requests) NoteEmptySlot("ScriptApiNeighbours.formViewRequests");
  // No document, no view or no request list means there is nowhere to deliver the callback, so the
  // request is dropped and 0 returned.
  HttpRequestView* receiver = view && requests ? requests(view) : nullptr;
  if (!receiver) {
    delete request;
    return 0;
  }
  // The request is registered before its thread starts, so its number exists by then; a failed
  // start takes the registration back before deleting. After a good start nothing here deletes the
  // request.
  const int id = receiver->RegisterRequest(request);
  if (!request->StartThread()) {
    receiver->UnregisterRequest(id);
    delete request;
    return 0;
  }
  return id;
}

// The arguments a native reads, converted; a missing one stays empty.
bool ReadTexts(JSContext* cx, const JS::CallArgs& args, unsigned first, std::initializer_list<CString*> outs) {
  // Outputs are matched to arguments by position from first on. With first 1 and three arguments,
  // four outputs get arguments 1 and 2, and the last two are left as they were.
  unsigned index = first;
  for (CString* out : outs) {
    if (index < args.length() && !JSValueToCString(cx, args[index], *out)) return false;
    ++index;
  }
  return true;
}

// Builds the statusCode and data object of the synchronous natives; a failure to make any part
// fails the call.
bool SetResultObject(JSContext* cx, const JS::CallArgs& args, int status, const CString& data) {
  JS::RootedObject result(cx, JS_NewPlainObject(cx));
  JSString* text = result ? JSNewStringFromCString(cx, data) : nullptr;
  if (!text) return false;
  JS::RootedValue dataValue(cx, JS::StringValue(text));
  if (!JS_DefineProperty(cx, result, "statusCode", status, JSPROP_ENUMERATE) ||
      !JS_DefineProperty(cx, result, "data", dataValue, JSPROP_ENUMERATE)) {
    return false;
  }
  args.rval().setObject(*result);
  return true;
}

// The object leads to the document whose view receives callbacks, so a call without an object as
// this falls back to the engine's global.
JSObject* Self(const JS::CallArgs& args) {
  return args.thisv().isObject() ? &args.thisv().toObject() : GetJSGlobalObject();
}

// Native layouts: the synchronous ones read from argument 0, the callback
// ones take the callback name first.
template <bool Callback>
bool GetTextNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The callback form needs one argument more because the name takes position 0 and moves the URL
  // to position 1.
  if (args.length() < (Callback ? 2u : 1u)) return false;
  CString callbackName, url, text;
  if (Callback && !ReadTexts(cx, args, 0, {&callbackName})) return false;
  if (!ReadTexts(cx, args, Callback ? 1 : 0, {&url})) return false;
  // An empty callback name runs the request at once even in the callback form, and the number
  // returned is then the status.
  const int answer = HttpGetTextRequest(Self(args), url, text, callbackName);
  if (Callback) {
    args.rval().setInt32(answer);
    return true;
  }
  return SetResultObject(cx, args, answer, text);
}

// The body string serves both ways: it carries the text to post in and, after a synchronous run,
// the answer out. Missing body, content type and headers stay empty.
template <bool Callback>
bool PostTextNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() < (Callback ? 2u : 1u)) return false;
  CString callbackName, url, body, contentType, headers;
  if (Callback && !ReadTexts(cx, args, 0, {&callbackName})) return false;
  if (!ReadTexts(cx, args, Callback ? 1 : 0, {&url, &body, &contentType, &headers})) return false;
  const int answer = HttpPostTextRequest(Self(args), url, body, callbackName, contentType, headers);
  if (Callback) {
    args.rval().setInt32(answer);
    return true;
  }
  return SetResultObject(cx, args, answer, body);
}

// Files are written without asking only into the temporary folder.
bool IsInsideTempFolder(const CString& saveURL) {
  CString unescaped, path;
  UnescapeURL(saveURL, unescaped, nullptr, -1);
  URLToPath(unescaped, path);
  const CString folder = GetHttpTempFolder();
  return path.GetLength() >= folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

template <bool Callback>
bool GetFileNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() < (Callback ? 2u : 1u)) return false;
  // The arguments from here on are URL, prompt flag, save URL and title. In the callback form
  // first is 1, so the flag is argument 2, the save URL argument 3 and the title argument 4.
  const unsigned first = Callback ? 1 : 0;
  CString callbackName, url, saveURL, title;
  if (Callback && !ReadTexts(cx, args, 0, {&callbackName})) return false;
  if (!ReadTexts(cx, args, first, {&url})) return false;
  // The flag is converted by JavaScript's truth rules, so the string 'false' asks for the dialog;
  // a missing flag does not.
  bool prompt = first + 1 < args.length() && JS::ToBoolean(args[first + 1]);
  if (!ReadTexts(cx, args, first + 2, {&saveURL, &title})) return false;
  if (!saveURL.IsEmpty() && !IsInsideTempFolder(saveURL)) prompt = true;
  CString path = saveURL;
  const int answer = prompt ? HttpGetFileWithDialog(Self(args), url, path, callbackName, title)
                            : HttpGetFileRequest(Self(args), url, path, callbackName);
  if (Callback) {
    args.rval().setInt32(answer);
    return true;
  }
  // The script learns the saved file's URL only with status 200; any other answer gives an empty
  // data.
  return SetResultObject(cx, args, answer, answer == kStatusOK ? path : CString());
}

bool ClearTempNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  CString folder = GetHttpTempFolder();
  // The folder is handed on without its trailing backslash.
  if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
  RemoveUserConfigurationCopy(folder, true);
  return true;
}

bool SetUserAgentNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() == 0) return false;
  CString agent;
  if (!JSValueToCString(cx, args[0], agent)) return false;
  SetHttpUserAgent(agent);
  args.rval().setUndefined();
  return true;
}

// The counts become each function's length in scripts and are not what the natives require:
// getText shows 2 but needs and reads one argument.
constexpr JSFunctionSpec kHTTPFunctions[] = {
    JS_GUARDED_FN("getText", GetTextNative<false>, 2, 0),
    JS_GUARDED_FN("getFile", GetFileNative<false>, 5, 0),
    JS_GUARDED_FN("postText", PostTextNative<false>, 3, 0),
    JS_GUARDED_FN("getTextCallback", GetTextNative<true>, 3, 0),
    JS_GUARDED_FN("getFileCallback", GetFileNative<true>, 6, 0),
    JS_GUARDED_FN("postTextCallback", PostTextNative<true>, 4, 0),
    JS_GUARDED_FN("clearTemp", ClearTempNative, 0, 0),
    JS_GUARDED_FN("setUserAgent", SetUserAgentNative, 1, 0),
    JS_FS_END,
};

// The caller gets a bare heap object and must pass it to RunOrStart, which deletes it or leaves it
// registered with the view.
http* NewRequest(int kind, const CString& url, const CString& callbackName) {
  auto* request = new http;
  request->kind = kind;
  request->url = url;
  request->callbackName = callbackName;
  return request;
}

// The object dialogs preference, the other way round while Ctrl alone is
// held.
bool ObjectDialogsShown() {
  const auto shown = GetApplicationNeighbours().showDialogsOnInsert;
  // Without a bound preference the dialogs count as shown. Preference on and Ctrl alone gives
  // false, preference off and Ctrl alone gives true, and Ctrl with Shift or Alt changes nothing.
  bool show = !shown || shown();
  const bool ctrlAlone =
      (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000);
  return ctrlAlone ? !show : show;
}

}  // namespace

// Must run before NewHTTPJSObject, which looks up the prototype made here.
JSObject* InitHTTPJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject) {
  return JS_InitClass(cx, window, nullptr, &kHTTPClass, JSNativeReturnTrue, 0, nullptr, kHTTPFunctions, nullptr,
                      nullptr);
}

JSObject* NewHTTPJSObject(JSContext* cx, JS::HandleObject window) {
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kHTTP));
  return proto ? JS_NewObjectWithGivenProto(cx, &kHTTPClass, proto) : nullptr;
}

// What text holds on entry is not used; it is overwritten after an immediate run and left alone
// when a thread is started.
int HttpGetTextRequest(JSObject* object, const CString& url, CString& text, const CString& callbackName) {
  return RunOrStart(object, NewRequest(kHttpGetText, url, callbackName), &text);
}

int HttpPostTextRequest(JSObject* object, const CString& url, CString& body, const CString& callbackName,
                        const CString& contentType, const CString& headers) {
  http* request = NewRequest(kHttpPostText, url, callbackName);
  request->data = body;
  // An empty content type means a form post, so a script that gives only a body sends it
  // URL-encoded by label; the body itself is not encoded here.
  request->contentType = contentType.IsEmpty() ? CString(kFormContentType) : contentType;
  request->headers = headers;
  return RunOrStart(object, request, &body);
}

// The target path travels in the request's data, and the same field brings the saved file's URL
// back after an immediate run.
int HttpGetFileRequest(JSObject* object, const CString& url, CString& path, const CString& callbackName) {
  http* request = NewRequest(kHttpGetFile, url, callbackName);
  request->data = path;
  return RunOrStart(object, request, &path);
}

int HttpGetFileWithDialog(JSObject* object, const CString& url, CString& path, const CString& callbackName,
                          const CString& title) {
  CWnd* owner = FirstView(GetJSObjectDocument(object));
  // Without a view to own the dialog, the object dialogs preference decides whether it may appear,
  // and the active window becomes its owner.
  if (!owner) {
    if (!ObjectDialogsShown()) return 0;
    owner = CWnd::FromHandle(GetActiveWindow());
  }
  if (!GetJSCurrentDocument()) {
    path.Empty();
    return 0;
  }
  CFrameWnd* frame = DefaultAppServices().GetActiveCorvelFrame();
  const CString shownTitle = title.IsEmpty() ? LoadNumberedText(kSaveAsTitle) : title;
  if (!HttpSaveAsDialog(path, shownTitle, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, owner, frame)) {
    path.Empty();
    return 0;
  }
  // The dialog answers with a local path while HttpGetFileRequest takes a file URL, so the choice
  // is converted before the request is built.
  CString fileURL;
  PathToFileURL(path, fileURL);
  path = fileURL;
  return HttpGetFileRequest(object, url, path, callbackName);
}

// The path is written only once a file is chosen and confirmed; each return of false leaves it as
// it came in.
bool HttpSaveAsDialog(CString& path, const CString& title, DWORD flags, CWnd* owner, CFrameWnd* frame) {
  CString localPath, folder, name;
  if (!path.IsEmpty()) URLToPath(path, localPath);
  if (!localPath.IsEmpty()) {
    const int slash = localPath.ReverseFind(u'\\');
    folder = localPath.Left(slash + 1);
    name = localPath.Mid(slash + 1);
  } else if (const CString last = LastChosenFolder(); !last.IsEmpty()) {
    URLToPath(last, folder);
  }
  const CString filter = LoadNumberedText(kAllFilesFilter) + u"|*.*|****|";
  CPXFileDialog dialog(FALSE, nullptr, nullptr, flags, filter, frame ? static_cast<CWnd*>(frame) : owner);
  // The dialog works in this buffer through m_ofn, so it has to live until DoModal returns. It
  // starts as all nulls and takes at most 259 characters, which keeps the last one as terminator:
  // a name of 300 is cut.
  std::u16string buffer(kPathBufferLength, u'\0');
  std::copy_n(name.GetString(), std::min(name.GetLength(), kPathBufferLength - 1), buffer.begin());
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = kPathBufferLength;
  dialog.m_ofn.lpstrTitle = title.GetString();
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
  if (dialog.DoModal() != IDOK) return false;
  const CString chosen = dialog.GetPathName();
  if (chosen.IsEmpty()) return false;
  // With a null owner the overwrite question is put here. Flags of -1, or a folder, skip it, and
  // any answer but Yes gives up before the path or the remembered folder changes.
  if (!owner) {
    constexpr int kFolderFlag = 0x10;
    const int flags = GetFileAttributeFlags(chosen);
    const bool existingFile = flags != -1 && !(flags & kFolderFlag);
    if (existingFile && AppMessageBoxId(nullptr, kOverwriteQuestion, MB_YESNO, 0) != IDYES) return false;
  }
  path = chosen;
  // The folder keeps its trailing backslash and is remembered as a file URL, the form in which the
  // next dialog reads it back; an unchanged folder is not stored again.
  const CString chosenFolder = chosen.Left(chosen.ReverseFind(u'\\') + 1);
  CString folderURL;
  PathToFileURL(chosenFolder, folderURL);
  if (folderURL != LastChosenFolder()) SetLastChosenFolder(folderURL);
  return true;
}
