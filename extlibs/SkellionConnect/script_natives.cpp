// The script functions over the exports. Each call succeeds; a wrong
// argument count or an argument that does not convert gives -6 (or null
// where a text or an array is the answer).
#include <string>

#include "extlibs/SkellionConnect/conversion.h"
#include "extlibs/SkellionConnect/installation.h"
#include "extlibs/SkellionConnect/result_codes.h"
#include "extlibs/SkellionConnect/skellion_connect.h"
#include "extlibs/frame/extension_frame.h"

namespace {

// An entry of the host table can be null, so the functions here test each one before they call it.
const QVExtensionHostTable& H() { return extlib::Host(); }

// The 1 tells the engine that the call itself worked; a failure travels as a negative number in
// the result, not as a script error.
int Answer(QVValue* rval, int code) {
  *rval = QVIntegerValue(code);
  return 1;
}

// Writes the number only on success, so a caller's starting value stands as the default.
bool Integer(JSContext* cx, QVValue value, int& number) {
  std::int32_t converted = 0;
  if (!H().QV_ValueToLong || !H().QV_ValueToLong(cx, value, &converted)) return false;
  number = converted;
  return true;
}

// A text the caller gives; a missing one reaches the converter as "".
std::u16string Text(JSContext* cx, QVValue value) {
  std::u16string text;
  extlib::WideArgument(cx, value, text);
  return text;
}

// The result is null from the start, so a null text, a missing host entry and a failed conversion
// all end the same way.
int TextOrNull(JSContext* cx, const char16_t* text, QVValue* rval) {
  *rval = 0;
  if (text && H().QV_WideStringToValue) {
    QVValue value = 0;
    if (H().QV_WideStringToValue(cx, text, std::char_traits<char16_t>::length(text), &value)) *rval = value;
  }
  return 1;
}

// A custom paper from an array of at least two numbers.
bool PaperFromArray(JSContext* cx, QVValue value, SkcPaper& paper) {
  QVObject array = nullptr;
  QVValue first = 0;
  QVValue second = 0;
  // Size 0 with custom 1 is what makes a begin call count the paper as a custom one.
  paper = {0, 1, 0, 0};
  // The order matters: the host entries are tested before the first is called, and the length
  // before the items are taken. Items after the second are ignored. On false the paper may be half
  // filled, so callers must go by the result.
  return H().QV_ValueToObjectRef && H().QV_ArrayCount && H().QV_ArrayItem && H().QV_ValueToFloat &&
         H().QV_ValueToObjectRef(cx, value, &array) && array && H().QV_ArrayCount(cx, array) > 1 &&
         H().QV_ArrayItem(cx, array, 0, &first) && H().QV_ArrayItem(cx, array, 1, &second) &&
         H().QV_ValueToFloat(cx, first, &paper.first) && H().QV_ValueToFloat(cx, second, &paper.second);
}

int IsAvailable(JSContext*, QVObject, unsigned argc, QVValue*, QVValue* rval) {
  return Answer(rval, argc != 0 ? skellion::kBadRequest : SkcIsAvailable());
}

int CanDoConversion(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  if (argc != 1) return Answer(rval, skellion::kBadRequest);
  return Answer(rval, SkcCanDoConversion(Text(cx, argv[0]).c_str()));
}

int BeginConversion(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  if (argc < 2 || argc > 4) return Answer(rval, skellion::kBadRequest);
  SkcPaper paper{};
  // A third argument that is not such an array does not stop the conversion; it begins without a
  // custom paper. With [1] the converter gets custom 0 and the size 0 by 0.
  const bool hasPaper = argc >= 3 && PaperFromArray(cx, argv[2], paper);
  // The flag stays 1 when the script gives no fourth argument.
  int flag = 1;
  if (argc == 4) Integer(cx, argv[3], flag);
  // The temporary texts live until the whole expression ends, so their pointers hold for the
  // length of the call.
  return Answer(rval, SkcBeginConversion2(Text(cx, argv[0]).c_str(), Text(cx, argv[1]).c_str(),
                                          hasPaper ? &paper : nullptr, flag));
}

int GetConversionStatus(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  int id = 0;
  int wait = 0;
  if (argc != 2 || !Integer(cx, argv[0], id) || !Integer(cx, argv[1], wait)) return Answer(rval, skellion::kBadRequest);
  return Answer(rval, SkcGetConversionStatus(id, wait, nullptr, nullptr));
}

// A script gets one number from a call, so this asks for the status without waiting and keeps only
// the percentage. The status code is dropped: the answer is 0 when the export writes no
// percentage.
int GetConversionPercentComplete(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  int id = 0;
  if (argc != 1 || !Integer(cx, argv[0], id)) return Answer(rval, skellion::kBadRequest);
  int percent = 0;
  SkcGetConversionStatus(id, 0, &percent, nullptr);
  return Answer(rval, percent);
}

int GetConversionPageBeingProcessed(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  int id = 0;
  if (argc != 1 || !Integer(cx, argv[0], id)) return Answer(rval, skellion::kBadRequest);
  int page = 0;
  // As with the percentage, the status code is dropped and 0 stands when no page is written.
  SkcGetConversionStatus(id, 0, nullptr, &page);
  return Answer(rval, page);
}

int EndConversion(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  int id = 0;
  int bringToFront = 0;
  int endFlag = 0;
  // The count is checked first, so the third argument is touched only when there is one; without
  // it the end flag is 0.
  if (argc < 2 || argc > 3 || !Integer(cx, argv[0], id) || !Integer(cx, argv[1], bringToFront) ||
      (argc == 3 && !Integer(cx, argv[2], endFlag))) {
    return Answer(rval, skellion::kBadRequest);
  }
  return Answer(rval, SkcEndConversion2(id, bringToFront, endFlag));
}

// Answers an array of orientation, paper id, width and height, the last two in millimetres: a
// custom paper of 100 by 150 in landscape gives 2, 256, 100, 150. An argument or a missing host
// entry gives null.
int GetCurrentPaperSettings(JSContext* cx, QVObject, unsigned argc, QVValue*, QVValue* rval) {
  *rval = 0;
  if (argc != 0 || !H().QV_FloatToValue || !H().QV_MakeArray) return 1;
  int orientation = 0;
  int paperSize = 0;
  double width = 0;
  double height = 0;
  SkcGetCurrentPaperSettings(&orientation, &paperSize, &width, &height);
  QVValue items[4] = {QVIntegerValue(orientation), QVIntegerValue(paperSize), 0, 0};
  // Both sizes must convert before the array is made; otherwise the null set at the start remains
  // the answer.
  if (!H().QV_FloatToValue(cx, width, &items[2]) || !H().QV_FloatToValue(cx, height, &items[3])) return 1;
  *rval = reinterpret_cast<QVValue>(H().QV_MakeArray(cx, 4, items));
  return 1;
}

int GetConvertibleTypesExtensions(JSContext* cx, QVObject, unsigned argc, QVValue*, QVValue* rval) {
  LPCWSTR extensions = nullptr;
  // With an argument the pointer stays null, which TextOrNull turns into a null answer. The text
  // belongs to the library's own list of types, so nothing is freed here.
  if (argc == 0) SkcGetConvertibleFileTypesInfo(&extensions, nullptr);
  return TextOrNull(cx, extensions, rval);
}

int GetConvertibleTypesFilter(JSContext* cx, QVObject, unsigned argc, QVValue*, QVValue* rval) {
  LPCWSTR filter = nullptr;
  if (argc == 0) SkcGetConvertibleFileTypesInfo(nullptr, &filter);
  return TextOrNull(cx, filter, rval);
}

int SetStatusMessage(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  int id = 0;
  if (argc != 2 || !Integer(cx, argv[0], id)) return Answer(rval, skellion::kBadRequest);
  return Answer(rval, SkcSetStatusMessage(id, Text(cx, argv[1]).c_str()));
}

// The names scripts call. The number beside a name does not bound the arguments: beginConversion
// has 2 here and takes up to four, since each function checks its own count.
constexpr extlib::NativeSpec kNatives[] = {
    {"isAvailable", IsAvailable, 0},
    {"canDoConversion", CanDoConversion, 1},
    {"beginConversion", BeginConversion, 2},
    {"getConversionStatus", GetConversionStatus, 1},
    {"getConversionPercentComplete", GetConversionPercentComplete, 1},
    {"getConversionPageBeingProcessed", GetConversionPageBeingProcessed, 1},
    {"endConversion", EndConversion, 2},
    {"getCurrentPaperSettings", GetCurrentPaperSettings, 0},
    {"getConvertibleTypesExtensions", GetConvertibleTypesExtensions, 0},
    {"getConvertibleTypesFilter", GetConvertibleTypesFilter, 0},
    {"setStatusMessage", SetStatusMessage, 2},
};

// The library's life in the process: the installation is looked up when it
// is loaded, and a conversion still running ends when it is unloaded.
__attribute__((constructor)) void Attach() { skellion::FindInstallationKey(); }
// Runs when the library is unloaded or the process exits. The conversion is reset first, while the
// installation path is still known.
__attribute__((destructor)) void Detach() {
  skellion::ResetConversion();
  skellion::ForgetInstallationKey();
}

}  // namespace

// Needs the host table in place, so QV_InitWrapper copies it before it calls this.
SKC_EXPORT void QV_Init() { extlib::RegisterNatives(kNatives); }

// Built against the first 27 entries of the host table. Registration
// reports nothing here: the answer is always 0, and the host ignores it.
SKC_EXPORT int QV_InitWrapper(const QVExtensionHostTable* table, std::size_t size) {
  constexpr std::size_t kEntries = 27;
  extlib::CopyHostTable(table, size, kEntries);
  QV_Init();
  return 0;
}
