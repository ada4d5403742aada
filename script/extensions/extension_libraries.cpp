/*
 * Turns the libraries in the extension folder into script objects and loads each one when it is
 * needed. ScanExtensionLibraries creates one object per script name, and DefineExtensionGlobals
 * gives a global one getter per object. Reading such a property runs ExtensionGetter, which calls
 * LoadExtensionLibrary; that hands the library the host table, through which it can register its
 * natives. The objects are shared through State() and stay alive through their permanent cells
 * until ClearExtensionObjects releases them.
 */
#include "script/extensions/extension_libraries.h"

#include <vector>

#include "foundation/config/app_folders.h"
#include "foundation/files/file_walker.h"
#include "platform/base/system/library.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "script/extensions/extension_host_table.h"
#include "script/extensions/extension_values.h"
#include "script/extensions/trusted_folder.h"
#include "script/extensions/untrusted_folder_refusal.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/script_host.h"

namespace {

struct ExtensionState {
  // Set by the first scan and cleared with the objects, so that a later engine scans again.
  bool scanned = false;
  // In creation order; each cell roots its object.
  std::vector<QVValueCell*> objects;
};

ExtensionState& State() {
  // Allocated once and not deleted, so no destructor touches the cells at program exit.
  static ExtensionState* state = new ExtensionState;
  return *state;
}

constexpr char16_t kLibraryExtension[] = u".so";

bool IsScriptNameChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Stops at the first character that is not a letter, digit or underscore: "my-lib.so" gives "my",
// and "-x.so" gives an empty name.
CString ScriptNameOf(const CString& fileName) {
  int length = 0;
  while (length < fileName.GetLength() && IsScriptNameChar(fileName[length])) ++length;
  return fileName.Left(length);
}

// Text is left alone when the property is missing or not a string. A failed read can leave an
// exception pending, which is the caller's to clear.
bool GetStringProperty(JSContext* cx, JS::HandleObject object, const char* name, CString& text) {
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, object, name, &value) || !value.isString()) return false;
  JS::RootedString string(cx, value.toString());
  std::u16string chars(JS_GetStringLength(string), u'\0');
  if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(chars.data(), chars.size()), string)) return false;
  text = CString(chars.c_str(), static_cast<int>(chars.size()));
  return true;
}

bool DefineString(JSContext* cx, JS::HandleObject object, const char* name, const CString& text) {
  JS::RootedString string(cx, JS_NewUCStringCopyN(cx, text.GetString(), text.GetLength()));
  return string && JS_DefineProperty(cx, object, name, string, JSPROP_ENUMERATE);
}

// Finds the cell by object identity; null when the object is not one of the created ones.
QVValueCell* CellOf(JSObject* extension) {
  for (QVValueCell* cell : State().objects) {
    if (QVObjectToJS(cell) == extension) return cell;
  }
  return nullptr;
}

// An export that the library lacks leaves the slot null.
template <typename Function>
void Bind(HMODULE library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(GetProcAddress(library, name));
}

void BindNotesEntryPoints(HMODULE library) {
  NotesLibraryEntryPoints& notes = BoundNotesLibrary();
  // The first entry point marks the table as taken: once a library has supplied it, later
  // libraries change nothing. While it is null, each newly loaded library is tried.
  if (notes.OpenNotesFileWithOpenFlagsW) return;
  Bind(library, "OpenNotesFileWithOpenFlagsW", notes.OpenNotesFileWithOpenFlagsW);
  if (!notes.OpenNotesFileWithOpenFlagsW) return;
  Bind(library, "CloseNotesFileW", notes.CloseNotesFileW);
  Bind(library, "SetNoteW", notes.SetNoteW);
  Bind(library, "RemoveNoteW", notes.RemoveNoteW);
  Bind(library, "GetNoteLengthW", notes.GetNoteLengthW);
  Bind(library, "GetNoteW", notes.GetNoteW);
  Bind(library, "GetNotesKeyCountW", notes.GetNotesKeyCountW);
  Bind(library, "GetNotesKeysW", notes.GetNotesKeysW);
}

class ExtensionWalker : public FileWalker {
 public:
  // Files only, hidden and system files left out.
  ExtensionWalker() : FileWalker(true, kLibraryExtension, 0x81) {}
};

// Reserved slot 0 of the getter holds the extension object. The load is requested on each read,
// and QV_loaded turns the later requests into nothing.
bool ExtensionGetter(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject extension(cx, &js::GetFunctionNativeReserved(&args.callee(), 0).toObject());
  LoadExtensionLibrary(extension);
  args.rval().setObject(*extension);
  return JS_WrapValue(cx, args.rval());
}

}  // namespace

const NotesLibraryEntryPoints& GetNotesLibraryEntryPoints() { return BoundNotesLibrary(); }

CString GetExtensionFolder() { return GetConfigurationSubfolder(u"Extensions"); }

void ScanExtensionLibraries() {
  ExtensionState& state = State();
  if (state.scanned) return;
  // Set before the walk, because loading a library below runs foreign code, and a scan requested
  // from there must not start over.
  state.scanned = true;
  ExtensionWalker walker;
  for (int found = walker.Walk(GetExtensionFolder() + u"*", 0, 0, 0); found; found = walker.WalkNext()) {
    const CString fileName(walker.Entry().cFileName);
    JSObject* extension = CreateExtensionObject(fileName, walker.GetPath());
    const int dot = fileName.ReverseFind(u'.');
    const CString baseName = dot >= 0 ? fileName.Left(dot) : fileName;
    // These two are loaded during the scan, so their notes entry points can be bound without a
    // script ever reading the objects.
    if (extension && (baseName.CompareNoCase(u"qvnotes") == 0 || baseName.CompareNoCase(u"clipdex") == 0)) {
      LoadExtensionLibrary(extension);
    }
  }
}

JSObject* CreateExtensionObject(const CString& fileName, const CString& fullPath) {
  const CString name = ScriptNameOf(fileName);
  JSContext* cx = GetJSContext();
  if (name.IsEmpty() || !cx) return nullptr;
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  if (!global) global = GetJSGlobalObject();
  if (!global) return nullptr;
  JSAutoRealm realm(cx, global);
  for (QVValueCell* cell : State().objects) {
    JS::RootedObject existing(cx, QVObjectToJS(cell));
    CString existingName;
    // The comparison is case-sensitive. The existing object keeps its own path, so a later file of
    // the same name is not used.
    if (existing && GetStringProperty(cx, existing, "name", existingName) && existingName == name) return existing;
  }
  JS::RootedObject extension(cx, JS_NewObject(cx, GetExtensionClass()));
  if (!extension) return nullptr;
  // From here on the cell keeps the object alive; without it the object could be collected once
  // this function returns.
  QVValueCell* cell = NewQVPermanentCell(extension);
  if (!cell) return nullptr;
  State().objects.push_back(cell);
  if (!DefineString(cx, extension, "name", name) || !DefineString(cx, extension, "QV_path", fullPath) ||
      !JS_DefineProperty(cx, extension, "QV_loaded", JS::FalseHandleValue, JSPROP_ENUMERATE)) {
    // A property that could not be defined does not stop the object from being returned, and its
    // exception must not reach unrelated script.
    JS_ClearPendingException(cx);
  }
  return extension;
}

void LoadExtensionLibrary(JSObject* object) {
  JSContext* cx = GetJSContext();
  JS::RootedObject extension(cx, object);
  if (!cx || !IsExtensionObject(extension)) return;
  JSAutoRealm realm(cx, extension);
  JS::RootedValue loaded(cx);
  if (JS_GetProperty(cx, extension, "QV_loaded", &loaded) && loaded.isTrue()) return;
  // Marked before the attempt, so a failed load is not repeated and a read of the same object
  // during initialisation does not start a second one.
  JS_SetProperty(cx, extension, "QV_loaded", JS::TrueHandleValue);
  CString path;
  GetStringProperty(cx, extension, "QV_path", path);
  JS_ClearPendingException(cx);
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return;
  // Must come before LoadLibraryW, which already runs the library's start-up code.
  if (!IsInTrustedFolder(native)) {
    ShowUntrustedFolderRefusal(u"extension library", u"loaded", path);
    return;
  }
  const std::u16string nativePath = pl::FromUtf8(native);
  HMODULE library = LoadLibraryW(nativePath.c_str());
  if (!library) return;
  const auto init = reinterpret_cast<QVInitWrapper>(GetProcAddress(library, "QV_InitWrapper"));
  if (init) {
    QVCallScope scope;
    QVExtensionHostTable& table = GetQVHostTable();
    // The table is shared by all libraries, so its first slot has to name this one right before
    // init is called.
    table.libraryObject = CellOf(extension);
    init(&table, sizeof table);
    // An exception left by the initialiser is dropped and does not surface in the script that read
    // the object.
    JS_ClearPendingException(cx);
  }
  // Done whether or not the library exports QV_InitWrapper, so a library with notes functions
  // alone is still bound.
  BindNotesEntryPoints(library);
}

void DefineExtensionGlobals(JSContext* cx, JSObject* globalObject) {
  ScanExtensionLibraries();
  JS::RootedObject global(cx, globalObject);
  JSAutoRealm realm(cx, global);
  JS::RootedObject extension(cx);
  for (QVValueCell* cell : State().objects) {
    extension = QVObjectToJS(cell);
    CString name;
    // The object is wrapped for this global first, because the getter created below may only hold
    // a value of its own compartment.
    if (!extension || !JS_WrapObject(cx, &extension) || !GetStringProperty(cx, extension, "name", name)) continue;
    JSFunction* getter = js::NewFunctionWithReserved(cx, ExtensionGetter, 0, 0, nullptr);
    if (!getter) continue;
    JS::RootedObject getterObject(cx, JS_GetFunctionObject(getter));
    js::SetFunctionNativeReserved(getterObject, 0, JS::ObjectValue(*extension));
    const std::u16string_view chars = name.View();
    // With no setter, a plain assignment in a script does not replace the extension object.
    JS_DefineUCProperty(cx, global, chars.data(), chars.size(), getterObject, nullptr, JSPROP_ENUMERATE);
  }
  JS_ClearPendingException(cx);
}

// Drops the objects but leaves the libraries loaded.
void ClearExtensionObjects() {
  ExtensionState& state = State();
  for (QVValueCell* cell : state.objects) ReleaseQVPermanentCell(cell);
  state.objects.clear();
  state.scanned = false;
}
