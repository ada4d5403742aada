/*
 * Carries calls between scripts and extension libraries in both directions. A script call enters
 * ExtensionTrampoline, which turns the arguments into QVValue words, calls the library's native
 * and turns the result word back into an engine value. In return a library calls the QV_
 * functions, which root the words they are given, use the engine and hand back words, kept text or
 * a status. GetQVHostTable gathers these functions, with the configuration file functions, in one
 * static table. A library registers its natives through that same table, so the two directions
 * meet in QV_RegisterNative.
 */
#include "script/extensions/extension_host_table.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/encodings/code_pages.h"
#include "platform/text/multibyte.h"
#include "script/extensions/extension_config_slots.h"
#include "script/extensions/extension_values.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"

const char kExtensionClassName[] = "Extension";

namespace {

const JSClass kExtensionClass = {kExtensionClassName, 0, nullptr, nullptr, nullptr, nullptr};

// A length of 0 means null-terminated text, measured here; the text must not be null.
std::size_t NarrowLength(const char* text, std::size_t length) { return length ? length : std::strlen(text); }

// Text from a library, decoded from the user-interface code page; bytes that
// do not decode there are taken one for one.
std::u16string DecodeNarrow(const char* text, std::size_t length) {
  if (!text || !length) return {};
  const int count = static_cast<int>(length);
  // MB_ERR_INVALID_CHARS makes this measuring call return 0 when a byte does not decode, which is
  // what selects the byte-for-byte fallback below.
  const int needed = MultiByteToWideChar(GetUICodePage(), MB_ERR_INVALID_CHARS, text, count, nullptr, 0);
  std::u16string wide;
  if (needed > 0) {
    wide.resize(needed);
    MultiByteToWideChar(GetUICodePage(), MB_ERR_INVALID_CHARS, text, count, wide.data(), needed);
    return wide;
  }
  wide.reserve(length);
  // The unsigned cast stops sign extension where char is signed: byte 0xE9 becomes U+00E9, not
  // U+FFE9.
  for (std::size_t i = 0; i < length; ++i) wide.push_back(static_cast<unsigned char>(text[i]));
  return wide;
}

// Rooted before the conversion, because ToString on an object can run script and so collect
// garbage. A null return means the conversion failed.
JSString* ValueToString(JSContext* cx, QVValue word) {
  JS::RootedValue value(cx, QVWordToValue(word));
  return JS::ToString(cx, value);
}

// Sizes the buffer to the engine's length, so embedded nulls survive, and copies, so the
// characters no longer depend on the string staying alive.
bool CopyStringChars(JSContext* cx, JSString* string, std::u16string& chars) {
  JS::RootedString rooted(cx, string);
  chars.resize(JS_GetStringLength(string));
  return JS_CopyStringChars(cx, mozilla::Range<char16_t>(chars.data(), chars.size()), rooted);
}

bool SetResult(JSContext* cx, JS::HandleValue value, QVValue* result) { return QVValueToWord(cx, value, result); }

// Shared end of both script entries of the table. Returns 0 when there is no scope, when the text
// does not compile or when it throws.
int RunScript(JSContext* cx, QVObject scopeWord, const std::u16string& text, const char* file, unsigned line,
              QVValue* result) {
  JS::RootedObject scope(cx, QVObjectToJS(scopeWord));
  // A library that passes no scope, or an extension object as the scope, runs its text in the
  // current global.
  if (!scope || IsExtensionObject(scope)) scope = JS::CurrentGlobalOrNull(cx);
  if (!scope) return 0;
  JS::SourceText<char16_t> source;
  // Borrowed means the engine does not copy the text, so the caller's string has to outlive the
  // evaluation.
  if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed)) return 0;
  JS::RootedValue value(cx);
  {
    // The realm is entered only for this block, so that the wrapping after it happens in the
    // caller's realm.
    JSAutoRealm realm(cx, scope);
    JS::CompileOptions options(cx);
    options.setFileAndLine(file ? file : "", line);
    bool ok;
    if (JS_IsGlobalObject(scope)) {
      ok = JS::Evaluate(cx, options, source, &value);
    } else {
      // For an object that is not a global, the object goes on the scope chain, and bare names are
      // looked up on it before the global.
      JS::RootedObjectVector chain(cx);
      ok = chain.append(scope) && JS::Evaluate(cx, chain, options, source, &value);
    }
    if (!ok) return 0;
  }
  // The value may come from the scope's compartment, so it is wrapped before the caller sees it.
  if (!JS_WrapValue(cx, &value)) return 0;
  // A null result pointer means that the caller does not want the value; success is still
  // reported.
  return result ? SetResult(cx, value, result) : 1;
}

// One engine native serves all registered library functions; reserved slot 0 of the called
// function tells it which library function to run.
bool ExtensionTrampoline(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto native = reinterpret_cast<QVNative>(js::GetFunctionNativeReserved(&args.callee(), 0).toPrivate());
  // Opened before the first word is made and closed only after the result word has been read back
  // as a value.
  QVCallScope scope;
  JS::RootedObject self(cx);
  // A primitive this is boxed into an object, while undefined and null leave self null without an
  // error.
  if (args.thisv().isObject()) {
    self = &args.thisv().toObject();
  } else if (!JS_ValueToObject(cx, args.thisv(), &self)) {
    return false;
  }
  std::vector<QVValue> words(argc);
  for (unsigned i = 0; i < argc; ++i) {
    if (!QVValueToWord(cx, args[i], &words[i])) return false;
  }
  // A native that succeeds without writing a result gives the script undefined.
  QVValue result = kQVUndefined;
  if (!native(cx, QVObjectFromJS(self), argc, words.data(), &result)) return false;
  args.rval().set(QVWordToValue(result));
  return JS_WrapValue(cx, args.rval());
}

// Creates the function in the object's own realm and stores the native's pointer in reserved slot
// 0, where the trampoline looks for it. A missing object, name or native gives 0.
int QV_RegisterNative(QVObject objectWord, const char* name, QVNative native, unsigned argCount) {
  JSContext* cx = GetJSContext();
  JS::RootedObject object(cx, QVObjectToJS(objectWord));
  if (!cx || !object || !name || !native) return 0;
  JSAutoRealm realm(cx, object);
  JSFunction* function = js::NewFunctionWithReserved(cx, JSGuardedNative<ExtensionTrampoline>, argCount, 0, name);
  if (!function) return 0;
  JS::RootedObject functionObject(cx, JS_GetFunctionObject(function));
  js::SetFunctionNativeReserved(functionObject, 0, JS::PrivateValue(reinterpret_cast<void*>(native)));
  // With no attribute flags the property is left out of for-in loops.
  return JS_DefineProperty(cx, object, name, functionObject, 0) ? 1 : 0;
}

// Encodes in the user-interface code page when every character has a form there, otherwise in the
// low-byte form. Returns null when the value cannot be converted to a string; length may be null.
char* QV_ValueToNarrowString(JSContext* cx, QVValue value, std::size_t* length) {
  std::u16string chars;
  JSString* string = ValueToString(cx, value);
  if (!string || !CopyStringChars(cx, string, chars)) return nullptr;
  const int count = static_cast<int>(chars.size());
  BOOL usedDefault = FALSE;
  const int needed = WideCharToMultiByte(GetUICodePage(), 0, chars.data(), count, nullptr, 0, nullptr, &usedDefault);
  std::string narrow;
  // The empty string is let through on its own, because the measuring call gives 0 for it just as
  // it does for a failure.
  if (count == 0 || (needed > 0 && !usedDefault)) {
    narrow.resize(needed);
    WideCharToMultiByte(GetUICodePage(), 0, chars.data(), count, narrow.data(), needed, nullptr, nullptr);
  } else {
    // The engine's own 8-bit form: each character's low byte.
    narrow.reserve(chars.size());
    // Here U+20AC becomes the byte 0xAC.
    for (char16_t c : chars) narrow.push_back(static_cast<char>(c & 0xFF));
    // A character such as U+0100 has a zero low byte, so the text is cut at the first zero and the
    // reported length agrees with the terminator.
    narrow.resize(std::strlen(narrow.c_str()));
  }
  if (length) *length = narrow.size();
  return QVKeepNarrowText(std::move(narrow));
}

int QV_ValueToLong(JSContext* cx, QVValue value, std::int32_t* result) {
  // A set low bit marks an integer held in the word itself: 7 is stored as 15, and 15 >> 1 gives
  // 7. kQVUndefined is kept out and takes the number path, where it becomes NaN and then 0.
  if ((value & 1) && value != kQVUndefined) {
    *result = static_cast<std::int32_t>(static_cast<std::intptr_t>(value) >> 1);
    return 1;
  }
  JS::RootedValue v(cx, QVWordToValue(value));
  double number;
  if (!JS::ToNumber(cx, v, &number)) return 0;
  // Halves round away from zero: 2.5 becomes trunc(3.0) = 3, -2.5 becomes -3, and 4.4 becomes
  // trunc(4.9) = 4.
  const double rounded = number > 0 ? std::trunc(number + 0.5) : std::trunc(number - 0.5);
  // NaN and numbers out of range have no 32-bit form; the engine's integer
  // conversion gives them one without undefined behaviour.
  *result = JS::ToInt32(rounded);
  return 1;
}

// The same number conversion as QV_ValueToLong but without rounding. It returns 0 when the
// conversion throws, for example on a symbol.
int QV_ValueToFloat(JSContext* cx, QVValue value, double* result) {
  JS::RootedValue v(cx, QVWordToValue(value));
  return JS::ToNumber(cx, v, result) ? 1 : 0;
}

// Truth conversion runs no script and cannot throw, so the status is 1 in every case and the
// answer is in result.
int QV_ValueToTruth(JSContext* cx, QVValue value, int* result) {
  JS::RootedValue v(cx, QVWordToValue(value));
  *result = JS::ToBoolean(v) ? 1 : 0;
  return 1;
}

// Primitives are boxed. Undefined and null convert successfully to a null object, so a status of 1
// alone does not prove that there is an object.
int QV_ValueToObjectRef(JSContext* cx, QVValue value, QVObject* result) {
  JS::RootedValue v(cx, QVWordToValue(value));
  JS::RootedObject object(cx);
  if (!JS_ValueToObject(cx, v, &object)) return 0;
  *result = QVObjectFromJS(object);
  return 1;
}

// Null text counts as empty, and length 0 means up to the terminator. The engine copies the
// characters, so the caller keeps its buffer.
int QV_WideStringToValue(JSContext* cx, const char16_t* text, std::size_t length, QVValue* result) {
  if (!text) text = u"";
  if (!length) length = std::char_traits<char16_t>::length(text);
  JS::RootedValue value(cx);
  JSString* string = JS_NewUCStringCopyN(cx, text, length);
  if (!string) return 0;
  value.setString(string);
  return SetResult(cx, value, result) ? 1 : 0;
}

// The length argument is not used: the text ends at its first null byte.
int QV_BytesToStringValue(JSContext* cx, const char* text, std::size_t, QVValue* result) {
  const std::u16string wide = DecodeNarrow(text, text ? std::strlen(text) : 0);
  if (wide.empty()) return QV_WideStringToValue(cx, u"", 0, result);
  return QV_WideStringToValue(cx, wide.data(), wide.size(), result);
}

int QV_FloatToValue(JSContext*, double number, QVValue* result) {
  *result = QVDoubleWord(number);
  return 1;
}

// The name belongs to the engine class, so a library must not free or change it. A null object
// gives an empty name.
const char* QV_ObjectTypeName(QVObject object) {
  JSObject* js = QVObjectToJS(object);
  return js ? JS::GetClass(js)->name : "";
}

// With values, copies count words into a new array; with null values, makes an array of that
// length without elements. A negative count gives an empty array either way.
QVObject QV_MakeArray(JSContext* cx, std::intptr_t count, QVValue* values) {
  JS::RootedValueVector items(cx);
  for (std::intptr_t i = 0; values && i < count; ++i) {
    if (!items.append(QVWordToValue(values[i]))) return nullptr;
  }
  JS::RootedObject array(cx, values ? JS::NewArrayObject(cx, items)
                                    : JS::NewArrayObject(cx, static_cast<std::size_t>(count < 0 ? 0 : count)));
  return array ? QVObjectFromJS(array) : nullptr;
}

// Arrays are told by their class name, so a look-alike such as {length: 3} gives -1, as does a
// length too large for an int32.
std::intptr_t QV_ArrayCount(JSContext* cx, QVObject objectWord) {
  JS::RootedObject object(cx, QVObjectToJS(objectWord));
  if (!object || std::strcmp(JS::GetClass(object)->name, "Array") != 0) return -1;
  JS::RootedValue length(cx);
  if (!JS_GetProperty(cx, object, "length", &length) || !length.isInt32()) return -1;
  return length.toInt32();
}

// An index past the end is no failure: it reads as undefined with status 1.
int QV_ArrayItem(JSContext* cx, QVObject objectWord, std::intptr_t index, QVValue* result) {
  JS::RootedObject object(cx, QVObjectToJS(objectWord));
  JS::RootedValue value(cx);
  if (!object || index < 0 || !JS_GetElement(cx, object, static_cast<uint32_t>(index), &value)) return 0;
  return SetResult(cx, value, result) ? 1 : 0;
}

// Item must point to a word, since it is read before the other checks. Writing past the end
// lengthens the array.
int QV_ArraySetItem(JSContext* cx, QVObject objectWord, std::intptr_t index, QVValue* item) {
  JS::RootedObject object(cx, QVObjectToJS(objectWord));
  JS::RootedValue value(cx, QVWordToValue(*item));
  if (!object || index < 0) return 0;
  return JS_SetElement(cx, object, static_cast<uint32_t>(index), value) ? 1 : 0;
}

int QV_RunScriptNarrow(JSContext* cx, QVObject scope, const char* text, std::size_t length, const char* file,
                       unsigned line, QVValue* result) {
  if (!text) return 0;
  // The engine inflates 8-bit script text byte for byte.
  std::u16string wide;
  const std::size_t count = NarrowLength(text, length);
  wide.reserve(count);
  for (std::size_t i = 0; i < count; ++i) wide.push_back(static_cast<unsigned char>(text[i]));
  return RunScript(cx, scope, wide, file, line, result);
}

// Copies the text into a string that lives through the call, as RunScript needs; length 0 means up
// to the terminator.
int QV_RunScript(JSContext* cx, QVObject scope, const char16_t* text, std::size_t length, const char* file,
                 unsigned line, QVValue* result) {
  if (!text) return 0;
  const std::u16string wide(text, length ? length : std::char_traits<char16_t>::length(text));
  return RunScript(cx, scope, wide, file, line, result);
}

// Null text raises an error with an empty message. The return value is 1 in every case.
int QV_RaiseError(JSContext* cx, const char* text, std::size_t length) {
  const std::u16string message = text ? DecodeNarrow(text, NarrowLength(text, length)) : std::u16string();
  JSReportErrorText(cx, CString(message.c_str(), static_cast<int>(message.size())));
  return 1;
}

// Keeps a position in the table occupied, so that the entries after it stay where libraries expect
// them.
int QV_ReservedZero() { return 0; }

// Unlike the narrow form this loses no characters; length counts 16-bit units.
char16_t* QV_ValueToWideString(JSContext* cx, QVValue value, std::size_t* length) {
  std::u16string chars;
  JSString* string = ValueToString(cx, value);
  if (!string || !CopyStringChars(cx, string, chars)) return nullptr;
  if (length) *length = chars.size();
  return QVKeepWideText(std::move(chars));
}

}  // namespace

const JSClass* GetExtensionClass() { return &kExtensionClass; }

// Compares the class pointer, not its name, so a foreign class that is also called "Extension"
// does not match.
bool IsExtensionObject(JSObject* object) { return object && JS::GetClass(object) == &kExtensionClass; }

QVExtensionHostTable& GetQVHostTable() {
  // Libraries find the functions by position, so the order of entries must not change. The table
  // is writable because the first slot is set anew for each library that is initialised.
  static QVExtensionHostTable table = {
      nullptr,
      QV_RegisterNative,
      QV_ValueToNarrowString,
      QV_ValueToLong,
      QV_ValueToFloat,
      QV_ValueToTruth,
      QV_ValueToObjectRef,
      QV_BytesToStringValue,
      QV_FloatToValue,
      QV_ObjectTypeName,
      QV_MakeArray,
      QV_ArrayCount,
      QV_ArrayItem,
      QV_ArraySetItem,
      QV_RunScriptNarrow,
      QV_RaiseError,
      QV_ReservedZero,
      QV_ValueToWideString,
      QV_WideStringToValue,
      QV_ListConfigFolderNarrow,
      QV_ConfigFileExistsNarrow,
      QV_OpenConfigFileNarrow,
      QV_GetConfigFileAttrsNarrow,
      QV_SetConfigFileAttrsNarrow,
      QV_MakeConfigFolderNarrow,
      QV_RemoveConfigFolderNarrow,
      QV_DeleteConfigFileNarrow,
      QV_ListConfigFolder,
      QV_ConfigFileExists,
      QV_OpenConfigFile,
      QV_GetConfigFileAttrs,
      QV_SetConfigFileAttrs,
      QV_MakeConfigFolder,
      QV_RemoveConfigFolder,
      QV_DeleteConfigFile,
      QV_RunScript,
      QV_ReadConfigText,
      QV_WriteConfigText,
      QV_GetUserConfigPath,
  };
  return table;
}
