// An extension library for the tests: natives that hand the script values
// they get through the host callback table and back.
#include <algorithm>
#include <cstring>
#include <string>

#include "script/extensions/qv_extension_api.h"

namespace {

// A copy of the host's callbacks, filled by QV_InitWrapper; the natives below call through it, so
// none may run before that.
QVExtensionHostTable host;
// Counts the initialisations of this loaded library; the script reads it with initCalls to see
// whether the library was set up again.
int initCalls = 0;

// The natives share this pattern: 0 reports failure, 1 reports success with the result in rval.
// The count is tested before argv[0] is read, as a script may pass no argument.
int ValueToLong(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::int32_t n = 0;
  if (argc < 1 || !host.QV_ValueToLong(cx, argv[0], &n)) return 0;
  *rval = QVIntegerValue(n);
  return 1;
}

int ArrayCount(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  QVObject object = nullptr;
  if (argc < 1 || !host.QV_ValueToObjectRef(cx, argv[0], &object)) return 0;
  *rval = QVIntegerValue(host.QV_ArrayCount(cx, object));
  return 1;
}

// The sum of an array's items, each doubled in place.
int SumAndDouble(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  QVObject array = nullptr;
  if (argc < 1 || !host.QV_ValueToObjectRef(cx, argv[0], &array)) return 0;
  std::intptr_t sum = 0;
  // For [1, 2, 3] the script gets 6 back and its array becomes [2, 4, 6].
  for (std::intptr_t i = 0, count = host.QV_ArrayCount(cx, array); i < count; ++i) {
    QVValue item;
    std::int32_t n;
    // An item that is no number ends the call, with the items before it already doubled.
    if (!host.QV_ArrayItem(cx, array, i, &item) || !host.QV_ValueToLong(cx, item, &n)) return 0;
    sum += n;
    QVValue doubled = QVIntegerValue(2 * n);
    if (!host.QV_ArraySetItem(cx, array, i, &doubled)) return 0;
  }
  *rval = QVIntegerValue(sum);
  return 1;
}

// Returning 0 after the error is raised marks the call as failed; without a usable text the
// message is empty.
int Raise(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue*) {
  const char* text = argc ? host.QV_ValueToNarrowString(cx, argv[0], nullptr) : nullptr;
  host.QV_RaiseError(cx, text ? text : "", 0);
  return 0;
}

int EchoNarrow(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::size_t length = 0;
  const char* text = argc ? host.QV_ValueToNarrowString(cx, argv[0], &length) : nullptr;
  // Refuses a text with a zero character inside: "a", zero, "b" has length 3 but strlen stops at
  // 1.
  if (!text || std::strlen(text) != length) return 0;
  return host.QV_BytesToStringValue(cx, text, 0, rval);
}

int EchoWide(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::size_t length = 0;
  const char16_t* text = argc ? host.QV_ValueToWideString(cx, argv[0], &length) : nullptr;
  if (!text) return 0;
  // Copied first, so the new value is made from this function's own memory and not from the buffer
  // the host returned.
  const std::u16string copy(text, length);
  return length ? host.QV_WideStringToValue(cx, copy.c_str(), length, rval)
                : host.QV_WideStringToValue(cx, u"", 0, rval);
}

// Reads the double word directly, as libraries built against the table do.
int Half(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  double x = 0;
  if (argc < 1 || !host.QV_ValueToFloat(cx, argv[0], &x)) return 0;
  if (!host.QV_FloatToValue(cx, x / 2, rval)) return 0;
  // The low three bits of the word are a tag; clearing them leaves the address of the stored
  // double. For an argument of 5 that double must be 2.5, or the call fails.
  return *reinterpret_cast<const double*>(*rval & ~QVValue{7}) == x / 2;
}

int Truth(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  int truth = 0;
  if (argc < 1 || !host.QV_ValueToTruth(cx, argv[0], &truth)) return 0;
  *rval = truth ? kQVTrue : kQVFalse;
  return 1;
}

int Pair(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  // Takes as many items as the script passed, not just two. The array's reference then serves as
  // the result word unchanged, with no tag added.
  QVObject array = host.QV_MakeArray(cx, argc, argv);
  if (!array) return 0;
  *rval = reinterpret_cast<QVValue>(array);
  return 1;
}

int TypeName(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  QVObject object = nullptr;
  if (argc < 1 || !host.QV_ValueToObjectRef(cx, argv[0], &object)) return 0;
  return host.QV_BytesToStringValue(cx, host.QV_ObjectTypeName(object), 0, rval);
}

// Runs the text with the extension object itself as scope.
int RunHere(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval) {
  const char* text = argc ? host.QV_ValueToNarrowString(cx, argv[0], nullptr) : nullptr;
  return text && host.QV_RunScriptNarrow(cx, self, text, 0, "runHere", 1, rval);
}

int InitCalls(JSContext*, QVObject, unsigned, QVValue*, QVValue* rval) {
  *rval = QVIntegerValue(initCalls);
  return 1;
}

int Undefined(JSContext*, QVObject, unsigned, QVValue*, QVValue* rval) {
  *rval = kQVUndefined;
  return 1;
}

// Copies the argument into the caller's string, so that converting the next one cannot disturb it.
// The returned pointer is good while keep is unchanged; null means that the argument is absent or
// did not convert, and keep is then left as it was.
const char16_t* WideArgument(JSContext* cx, unsigned argc, QVValue* argv, unsigned index, std::u16string& keep) {
  if (index >= argc) return nullptr;
  std::size_t length = 0;
  const char16_t* text = host.QV_ValueToWideString(cx, argv[index], &length);
  if (!text) return nullptr;
  keep.assign(text, length);
  return keep.c_str();
}

// The returned pointers are ignored on purpose: a missing argument leaves its string empty, so the
// host gets an empty text and never null.
int WriteText(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string url, mode, text, charset;
  WideArgument(cx, argc, argv, 0, url);
  WideArgument(cx, argc, argv, 1, mode);
  WideArgument(cx, argc, argv, 2, text);
  WideArgument(cx, argc, argv, 3, charset);
  return host.QV_WriteConfigText(url.c_str(), mode.c_str(), text.c_str(), charset.c_str(), rval);
}

int ReadText(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string url, charset;
  WideArgument(cx, argc, argv, 0, url);
  WideArgument(cx, argc, argv, 1, charset);
  return host.QV_ReadConfigText(cx, url.c_str(), charset.c_str(), rval);
}

int List(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string url, constraint;
  WideArgument(cx, argc, argv, 0, url);
  // Here the pointer itself is passed on, so the host can tell an absent constraint (null) from an
  // empty one.
  const char16_t* c = WideArgument(cx, argc, argv, 1, constraint);
  QVObject array = host.QV_ListConfigFolder(cx, url.c_str(), c);
  if (!array) return 0;
  *rval = reinterpret_cast<QVValue>(array);
  return 1;
}

int Exists(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  // With no argument the host is asked about null; its answer becomes true or false, and the
  // native itself does not fail.
  const char* url = argc ? host.QV_ValueToNarrowString(cx, argv[0], nullptr) : nullptr;
  *rval = host.QV_ConfigFileExistsNarrow(url) ? kQVTrue : kQVFalse;
  return 1;
}

int UserPath(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  std::int32_t size = 0;
  WideArgument(cx, argc, argv, 0, path);
  // The second argument is the buffer size in UTF-16 units, so a test can offer one that is too
  // small; sizes below 1 fail.
  if (argc < 2 || !host.QV_ValueToLong(cx, argv[1], &size) || size < 1) return 0;
  // Filled with '#' instead of zeros, so that a terminator the host forgets is not supplied by the
  // buffer's contents.
  std::u16string buffer(static_cast<std::size_t>(size), u'#');
  if (!host.QV_GetUserConfigPath(path.c_str(), buffer.data(), buffer.size())) {
    *rval = 0;
    // A refusal by the host still counts as a successful call, with a zero word as its result.
    return 1;
  }
  return host.QV_WideStringToValue(cx, buffer.c_str(), 0, rval);
}

struct NativeEntry {
  const char* name;
  QVNative native;
  unsigned argCount;
};

// The script-side names and the argument counts declared to the host; the natives still check argc
// themselves.
constexpr NativeEntry kNatives[] = {
    {"valueToLong", ValueToLong, 1},
    {"arrayCount", ArrayCount, 1},
    {"sumAndDouble", SumAndDouble, 1},
    {"raise", Raise, 1},
    {"echoNarrow", EchoNarrow, 1},
    {"echoWide", EchoWide, 1},
    {"half", Half, 1},
    {"truth", Truth, 1},
    {"pair", Pair, 2},
    {"typeName", TypeName, 1},
    {"runHere", RunHere, 1},
    {"initCalls", InitCalls, 0},
    {"undefined", Undefined, 0},
    {"writeText", WriteText, 4},
    {"readText", ReadText, 2},
    {"list", List, 2},
    {"exists", Exists, 1},
    {"userPath", UserPath, 2},
};

}  // namespace

// C linkage and default visibility keep the name plain and exported, so that it can be looked up
// in the loaded library.
extern "C" __attribute__((visibility("default"))) int QV_InitWrapper(const QVExtensionHostTable* table,
                                                                     std::size_t size) {
  ++initCalls;
  // The smaller size wins: a host with a shorter table fills just the members it has, and a longer
  // table is cut to those known here.
  std::memcpy(&host, table, std::min(size, sizeof host));
  for (const NativeEntry& entry : kNatives) {
    // Registration goes through the table copied above, so it cannot come earlier. The first
    // refusal ends initialisation with 0, with the entries before it already registered.
    if (!host.QV_RegisterNative(host.libraryObject, entry.name, entry.native, entry.argCount)) return 0;
  }
  return 1;
}
