// What every extension library shares: its own copy of the host table,
// filled once by its initialisation export, the registration of its script
// functions in their fixed order, and the reading of script arguments.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "script/extensions/qv_extension_api.h"

// The initialisation export and the library's other C entry points; all else
// in a library stays its own.
#define QV_EXTENSION_EXPORT extern "C" __attribute__((visibility("default")))

namespace extlib {

struct NativeSpec {
  const char* name;
  QVNative native;
  unsigned argCount;
};

// The library's copy; an entry the host did not give is null.
QVExtensionHostTable& Host();

// Copies the entries below count that begin inside the given size in bytes;
// every other entry becomes null.
void CopyHostTable(const QVExtensionHostTable* table, std::size_t size, std::size_t count);

// Registers the functions in order on the library's object; a missing
// registration entry stops there with 0. The last registration's answer.
int RegisterNatives(std::span<const NativeSpec> natives);

// The argument's wide text, copied while the engine's copy is valid; false
// when the entry is missing or the value has no text.
bool WideArgument(JSContext* cx, QVValue value, std::u16string& text);
// The script value of a text; false when the entry is missing or fails.
bool WideResult(JSContext* cx, const std::u16string& text, QVValue* rval);
// Script words for yes/no answers given as integers.
inline QVValue IntegerAnswer(bool yes) { return QVIntegerValue(yes ? 1 : 0); }

// UTF-8, the form file names and command lines take here.
std::string ToUtf8(std::u16string_view text);

}  // namespace extlib
