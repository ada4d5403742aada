/*
 * Tells scripts which outside programs are at hand, drawing on the registry's application paths,
 * the slots of ApplicationNeighbours and the application's loaded extension list. The natives that
 * name an editor end an open edit, find a program path and pass it to SetEditor, which answers
 * with a display name and a file URL. A slot may be empty, and each user of one decides what that
 * means: a plain false, no editor, the file's own name, or a reported error.
 */
#include "script/api/application/environment/outside_editor_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "platform/reg/registry.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/commands/command_call.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr char16_t kAppPaths[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// A script that asks for outside programs ends its open edit first, so the
// page is whole when another program may read it.
void CloseOpenEdit() {
  // Only edit status 2 is ended; without a current document, or in another status, nothing
  // happens.
  CorvelDoc* page = GetJSCurrentDocument();
  if (page && page->GetEditStatus() == 2) page->EndEdit();
}

bool SetStrings(JSContext* cx, std::initializer_list<CString> texts, JS::MutableHandleValue out) {
  // The array and the item are rooted because making each string can start a garbage collection.
  // The result is set only after the last element is stored, so a failure leaves it as it was.
  JS::RootedObject array(cx, JS::NewArrayObject(cx, texts.size()));
  if (!array) return false;
  JS::RootedValue item(cx);
  uint32_t index = 0;
  for (const CString& text : texts) {
    JSString* string = JSNewStringFromCString(cx, text);
    if (!string) return false;
    item.setString(string);
    if (!JS_SetElement(cx, array, index++, item)) return false;
  }
  out.setObject(*array);
  return true;
}

bool SetEditor(JSContext* cx, const CString& programPath, JS::MutableHandleValue out) {
  CString url;
  PathToFileURL(programPath.GetString(), url);
  return SetStrings(cx, {ProgramDisplayName(programPath), url}, out);
}

// The file name is a template argument so that one body yields a separate native per program. Such
// an argument must be an array with static storage, like the constants above the function table; a
// string literal would not compile.
template <const char16_t* ProgramFile>
bool GetEditorPath(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CloseOpenEdit();
  CString program;
  // Returning false without a report ends the calling script with no message of its own.
  if (!FindRegisteredProgram(ProgramFile, program)) return false;
  return SetEditor(cx, program, args.rval());
}

bool ValidateMovies(JSContext*, unsigned argc, JS::Value* vp) {
  const auto validates = GetApplicationNeighbours().validatesMovies;
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(validates && validates());
  return true;
}

bool GetPrimaryExtensionEditor(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getPrimaryExtensionEditor");
    return false;
  }
  CString url, unescaped, path;
  if (!JSValueToCString(cx, args[0], url)) return false;
  // Escapes are undone before the URL becomes a path, so my%20picture.gif is looked up as "my
  // picture.gif".
  UnescapeURL(url, unescaped, nullptr, 65001);
  URLToPath(unescaped.GetString(), path);
  // The extension keeps its dot, the form the comparisons below and the slots work with; without a
  // dot it is empty.
  const int dot = path.ReverseFind(u'.');
  const CString extension = dot >= 0 ? path.Mid(dot) : CString();
  CloseOpenEdit();
  const ApplicationNeighbours& n = GetApplicationNeighbours();
  const bool page = extension.CompareNoCase(u".htm") == 0 || extension.CompareNoCase(u".html") == 0;
  CString program;
  // The order matters: pages and code files are turned away before primaryEditorOf is asked, even
  // if it would name a program for them. No editor is answered with an array of one empty text, so
  // scripts can tell the cases apart by length, 1 against 2.
  if (page || (n.opensAsCode && n.opensAsCode(extension)) || !n.primaryEditorOf ||
      !n.primaryEditorOf(extension, program)) {
    return SetStrings(cx, {CString()}, args.rval());
  }
  return SetEditor(cx, program, args.rval());
}

bool GetExtensionsList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The result is undefined from the start, so a script can tell a list that is not loaded from an
  // array.
  args.rval().setUndefined();
  CorvelApp* app = GetCorvelApp();
  if (!app || app->documentTypes.extensions.IsEmpty()) return true;
  const CStringArray& extensions = app->documentTypes.extensions;
  JS::RootedObject array(cx, JS::NewArrayObject(cx, extensions.GetSize()));
  if (!array) return false;
  JS::RootedValue item(cx);
  for (int i = 0; i < extensions.GetSize(); ++i) {
    JSString* string = JSNewStringFromCString(cx, extensions[i]);
    if (!string) return false;
    item.setString(string);
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), item)) return false;
  }
  args.rval().setObject(*array);
  return true;
}

bool CheckOutForImageEditor(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString file;
  if (!ParseJSArgs(cx, argc, args.array(), "tindralCheckout", u"%S", &file)) return false;
  const auto checkOut = GetApplicationNeighbours().checkOutForImageEditor;
  // Unlike the other slots here, an empty one is reported instead of being answered with a
  // default.
  if (!checkOut) return ReportEmptySlot(cx, "ApplicationNeighbours.checkOutForImageEditor", "tindralCheckout");
  checkOut(file);
  // The answer is true once the slot has been called; it says nothing about how the checkout went.
  args.rval().setBoolean(true);
  return true;
}

constexpr char16_t kImageEditor[] = u"Tindral.exe";
constexpr char16_t kMovieEditor[] = u"Vyrel.exe";

constexpr JSFunctionSpec kOutsideEditorFunctions[] = {
    JS_GUARDED_FN("getTindralPath", GetEditorPath<kImageEditor>, 0, 0),
    JS_GUARDED_FN("getVyrelPath", GetEditorPath<kMovieEditor>, 0, 0),
    JS_GUARDED_FN("validateVyrel", ValidateMovies, 0, 0),
    JS_GUARDED_FN("getPrimaryExtensionEditor", GetPrimaryExtensionEditor, 1, 0),
    JS_GUARDED_FN("getExtensionsList", GetExtensionsList, 0, 0),
    JS_GUARDED_FN("tindralCheckout", CheckOutForImageEditor, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationOutsideEditorFunctions() { return kOutsideEditorFunctions; }

bool FindRegisteredProgram(const CString& programFile, CString& programPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, CString(kAppPaths) + programFile, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  bool found = false;
  for (DWORD index = 0; !found; ++index) {
    char16_t name[256] = {};
    char16_t value[MAX_PATH] = {};
    // RegEnumValueW overwrites both lengths with the sizes it found, so they are set to the full
    // buffer sizes again on each pass.
    DWORD nameLength = 256, valueBytes = sizeof(value), type = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueBytes) !=
        ERROR_SUCCESS) {
      break;
    }
    // "Path" is passed over because it holds a folder, not a program. The key's default value has
    // an empty name and so qualifies. An empty text leaves found false, and the search goes on to
    // the next value.
    if (CString(name).CompareNoCase(u"Path") == 0 || type != REG_SZ) continue;
    programPath = value;
    found = !programPath.IsEmpty();
  }
  RegCloseKey(key);
  return found;
}

CString ProgramDisplayName(const CString& programPath) {
  const auto product = GetApplicationNeighbours().productNameOf;
  CString name = product ? product(programPath) : CString();
  if (!name.IsEmpty()) return name;
  // Without a backslash ReverseFind gives -1, and Mid(0) keeps the whole text. The folder goes
  // first so that its dots do not count: C:\a.b\Movie Maker.exe gives "Movie Maker".
  name = programPath.Mid(programPath.ReverseFind(u'\\') + 1);
  const int dot = name.ReverseFind(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}
