// Attributes, sizes and dates. Sizes and times are 64-bit throughout, so
// files of 4 GiB and more and dates after 2038 come out right.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "extlibs/TLfile/file_natives.h"
#include "extlibs/TLfile/path_argument.h"
#include "extlibs/frame/extension_frame.h"

namespace tlfile {
namespace {

// Bits of the attribute word, with the same values as the Windows file attributes.
constexpr std::uint32_t kReadOnly = 0x01;
constexpr std::uint32_t kHidden = 0x02;
constexpr std::uint32_t kSystem = 0x04;

// What the host tells of a file. Both times are whole seconds since 1970, which is why DateObject
// adds three zeros for the milliseconds a script Date takes.
struct FileStatus {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t created = 0;
};

// Calls the host entry without testing it, so callers must have passed FirstPath, which does.
// False means that the status could not be read.
bool ReadStatus(const std::u16string& path, FileStatus& status) {
  return extlib::Host().QV_GetConfigFileAttrs(path.c_str(), &status.attributes, &status.size, &status.modified,
                                              &status.created);
}

// The path of the first argument, when at least one argument is given and
// the host can read attributes.
bool FirstPath(JSContext* cx, unsigned argc, QVValue* argv, std::u16string& path) {
  return argc >= 1 && extlib::Host().QV_GetConfigFileAttrs && PathArgument(cx, argv[0], path);
}

// Widens byte by byte, which is right for ASCII only; the callers pass numbers and script text
// they have just formatted.
std::u16string Widen(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

enum class Time { kModified, kCreated };

// The time as lower-case hexadecimal seconds, padded to at least eight digits: 100000000 gives
// "05f5e100", and 4294967296 needs nine digits, "100000000". A file whose status cannot be read
// gives an empty text.
int DateText(JSContext* cx, unsigned argc, QVValue* argv, QVValue* rval, Time which) {
  std::u16string path;
  if (!FirstPath(cx, argc, argv, path)) return 0;
  FileStatus status;
  std::u16string text;
  if (ReadStatus(path, status)) {
    char digits[24];
    const std::int64_t seconds = which == Time::kModified ? status.modified : status.created;
    // A time before 1970 is negative and takes all sixteen digits after the cast; the buffer has
    // room for them and the end.
    std::snprintf(digits, sizeof digits, "%08" PRIx64, static_cast<std::uint64_t>(seconds));
    text = Widen(digits);
  }
  return extlib::WideResult(cx, text, rval) ? 1 : 0;
}

// The time as a script Date, made by the script engine; the source names
// and lines are what scripts see in its errors.
int DateObject(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval, Time which) {
  std::u16string path;
  if (!FirstPath(cx, argc, argv, path) || !extlib::Host().QV_RunScript) return 0;
  FileStatus status;
  std::u16string script;
  // If the status cannot be read the script stays empty, and it is still handed to the engine.
  if (ReadStatus(path, status)) {
    char text[48];
    const std::int64_t seconds = which == Time::kModified ? status.modified : status.created;
    // The zeros written after the number multiply it by 1000: 100000000 seconds become "new
    // Date(100000000000);".
    std::snprintf(text, sizeof text, "new Date(%" PRId64 "000);", seconds);
    script = Widen(text);
  }
  const unsigned line = which == Time::kModified ? 1033 : 1208;
  return extlib::Host().QV_RunScript(cx, self, script.c_str(), script.size(), ".\\TLfile", line, rval);
}

}  // namespace

int GetAttributes(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  if (!FirstPath(cx, argc, argv, path)) return 0;
  FileStatus status;
  // Null marks a file that could not be read, as distinct from the empty text of a file with none
  // of the four attributes.
  if (!ReadStatus(path, status)) {
    *rval = 0;
    return 1;
  }
  std::u16string letters;
  if (status.attributes & kFolderAttribute) letters += u'D';
  if (status.attributes & kReadOnly) letters += u'R';
  if (status.attributes & kHidden) letters += u'H';
  if (status.attributes & kSystem) letters += u'S';
  return extlib::WideResult(cx, letters, rval) ? 1 : 0;
}

// Starts from the attributes the file has, so bits without a letter here are kept. R and W set and
// clear read-only, H and V do the same for hidden; other letters are ignored.
int SetAttributes(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  std::u16string letters;
  if (argc < 2 || !FirstPath(cx, argc, argv, path) || !extlib::WideArgument(cx, argv[1], letters)) return 0;
  FileStatus status;
  if (!ReadStatus(path, status)) {
    *rval = extlib::IntegerAnswer(false);
    return 1;
  }
  // In this order, so that clearing wins over setting.
  std::uint32_t changed = status.attributes;
  // With "RW" the bit is set and then cleared, so the file ends up writable.
  if (letters.find(u'R') != std::u16string::npos) changed |= kReadOnly;
  if (letters.find(u'W') != std::u16string::npos) changed &= ~kReadOnly;
  if (letters.find(u'H') != std::u16string::npos) changed |= kHidden;
  if (letters.find(u'V') != std::u16string::npos) changed &= ~kHidden;
  const auto setAttributes = extlib::Host().QV_SetConfigFileAttrs;
  // When nothing would change, the answer is success without a call to the host, even if the host
  // has no entry for setting attributes.
  const bool set = changed == status.attributes || (setAttributes && setAttributes(path.c_str(), changed));
  *rval = extlib::IntegerAnswer(set);
  return 1;
}

int GetSize(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  if (!FirstPath(cx, argc, argv, path) || !extlib::Host().QV_FloatToValue) return 0;
  FileStatus status;
  // A script number holds whole sizes exactly up to 2 to the power of 53. An unreadable file gives
  // 0, the same as an empty one.
  const double size = ReadStatus(path, status) ? static_cast<double>(status.size) : 0;
  return extlib::Host().QV_FloatToValue(cx, size, rval);
}

int GetModificationDate(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  return DateText(cx, argc, argv, rval, Time::kModified);
}

int GetModificationDateObj(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval) {
  return DateObject(cx, self, argc, argv, rval, Time::kModified);
}

int GetCreationDate(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  return DateText(cx, argc, argv, rval, Time::kCreated);
}

int GetCreationDateObj(JSContext* cx, QVObject self, unsigned argc, QVValue* argv, QVValue* rval) {
  return DateObject(cx, self, argc, argv, rval, Time::kCreated);
}

}  // namespace tlfile
