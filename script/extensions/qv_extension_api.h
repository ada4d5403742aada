// The interface between the program and separately built extension
// libraries: the value words, the native function form and the 39-slot host
// callback table. Its order, argument lists and encodings never change, so
// a library built against it keeps working.
//
// A value word is pointer-sized; its low three bits are its tag: 0 an object
// (0 is null), 1 an integer n stored as (n << 1) | 1, 2 a pointer to a
// double, 4 a string, 6 a boolean (false 6, true 14). kQVUndefined is not an
// integer.
#pragma once

#include <cstdint>

struct JSContext;

using QVValue = std::uintptr_t;
using QVObject = void*;

constexpr QVValue kQVFalse = 6;
constexpr QVValue kQVTrue = 14;
constexpr QVValue kQVUndefined = static_cast<QVValue>((static_cast<std::intptr_t>(-(1 << 30)) * 2) | 1);

constexpr QVValue QVIntegerValue(std::intptr_t n) { return (static_cast<QVValue>(n) << 1) | 1; }

// Returns 1 on success, 0 to stop the calling script.
using QVNative = int (*)(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);

struct QVExtensionHostTable {
  QVObject libraryObject;
  int (*QV_RegisterNative)(QVObject object, const char* name, QVNative native, unsigned argCount);
  char* (*QV_ValueToNarrowString)(JSContext* cx, QVValue value, std::size_t* length);
  int (*QV_ValueToLong)(JSContext* cx, QVValue value, std::int32_t* result);
  int (*QV_ValueToFloat)(JSContext* cx, QVValue value, double* result);
  int (*QV_ValueToTruth)(JSContext* cx, QVValue value, int* result);
  int (*QV_ValueToObjectRef)(JSContext* cx, QVValue value, QVObject* result);
  int (*QV_BytesToStringValue)(JSContext* cx, const char* text, std::size_t unused, QVValue* result);
  int (*QV_FloatToValue)(JSContext* cx, double number, QVValue* result);
  const char* (*QV_ObjectTypeName)(QVObject object);
  QVObject (*QV_MakeArray)(JSContext* cx, std::intptr_t count, QVValue* values);
  std::intptr_t (*QV_ArrayCount)(JSContext* cx, QVObject object);
  int (*QV_ArrayItem)(JSContext* cx, QVObject object, std::intptr_t index, QVValue* result);
  int (*QV_ArraySetItem)(JSContext* cx, QVObject object, std::intptr_t index, QVValue* value);
  int (*QV_RunScriptNarrow)(JSContext* cx, QVObject scope, const char* text, std::size_t length, const char* file,
                            unsigned line, QVValue* result);
  int (*QV_RaiseError)(JSContext* cx, const char* text, std::size_t length);
  int (*QV_ReservedZero)();
  char16_t* (*QV_ValueToWideString)(JSContext* cx, QVValue value, std::size_t* length);
  int (*QV_WideStringToValue)(JSContext* cx, const char16_t* text, std::size_t length, QVValue* result);
  QVObject (*QV_ListConfigFolderNarrow)(JSContext* cx, const char* url, const char* constraint);
  int (*QV_ConfigFileExistsNarrow)(const char* url);
  std::intptr_t (*QV_OpenConfigFileNarrow)(const char* url, const char* mode);
  int (*QV_GetConfigFileAttrsNarrow)(const char* url, std::uint32_t* attributes, std::uint32_t* size,
                                     std::uint32_t* modified, std::uint32_t* created);
  int (*QV_SetConfigFileAttrsNarrow)(const char* url, std::uint32_t attributes);
  int (*QV_MakeConfigFolderNarrow)(const char* url);
  int (*QV_RemoveConfigFolderNarrow)(const char* url);
  int (*QV_DeleteConfigFileNarrow)(const char* url);
  QVObject (*QV_ListConfigFolder)(JSContext* cx, const char16_t* url, const char16_t* constraint);
  int (*QV_ConfigFileExists)(const char16_t* url);
  std::intptr_t (*QV_OpenConfigFile)(const char16_t* url, const char16_t* mode);
  // Sizes and times in 64 bits: files of 4 GiB and more, dates after 2038.
  int (*QV_GetConfigFileAttrs)(const char16_t* url, std::uint32_t* attributes, std::uint64_t* size,
                               std::int64_t* modified, std::int64_t* created);
  int (*QV_SetConfigFileAttrs)(const char16_t* url, std::uint32_t attributes);
  int (*QV_MakeConfigFolder)(const char16_t* url);
  int (*QV_RemoveConfigFolder)(const char16_t* url);
  int (*QV_DeleteConfigFile)(const char16_t* url);
  int (*QV_RunScript)(JSContext* cx, QVObject scope, const char16_t* text, std::size_t length, const char* file,
                      unsigned line, QVValue* result);
  int (*QV_ReadConfigText)(JSContext* cx, const char16_t* url, const char16_t* charset, QVValue* result);
  int (*QV_WriteConfigText)(const char16_t* url, const char16_t* mode, const char16_t* text, const char16_t* charset,
                            QVValue* result);
  int (*QV_GetUserConfigPath)(const char16_t* path, char16_t* buffer, std::size_t size);
};

constexpr std::size_t kQVHostTableSlots = 39;
static_assert(sizeof(QVExtensionHostTable) == kQVHostTableSlots * sizeof(void*));

// The one export every extension library has; it copies at most its own
// table size of the given bytes.
using QVInitWrapper = int (*)(const QVExtensionHostTable* table, std::size_t size);
