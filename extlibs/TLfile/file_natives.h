// The script functions of TLfile, each of the native form.
#pragma once

#include <cstdint>

#include "script/extensions/qv_extension_api.h"

namespace tlfile {

// The host's attribute bit of a folder.
inline constexpr std::uint32_t kFolderAttribute = 0x10;

// A return of 0 fails the call and stops the script; otherwise *rval holds the answer, which may
// itself be false or 0.
int CreateFolder(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int ListFolder(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int Exists(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int Read(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
// Two arguments replace the text, three append to it, four name the mode and the charset.
int Write(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int Copy(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int Remove(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);

// Answers with letters, such as D for a folder, and with null for a missing path.
int GetAttributes(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
// Clearing wins where letters conflict: RW leaves a file without R.
int SetAttributes(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
// A missing file also answers 0.
int GetSize(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
// Seconds since 1970 in hexadecimal, 1072915200 giving 3ff36300; empty text for a missing file.
int GetModificationDate(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
// Gives undefined when the file is missing.
int GetModificationDateObj(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int GetCreationDate(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int GetCreationDateObj(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);

int GetPlatform(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);
int GetSystemTempFolder(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval);

}  // namespace tlfile
