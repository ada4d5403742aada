// The wait cursor, the tick count, the shell and the data-link dialog. The
// cursor and focus calls are the program's own window layer.
#include <optional>
#include <string>

#include "extlibs/QV/qv_natives.h"
#include "extlibs/frame/extension_frame.h"
#include "platform/base/time/clock.h"
#include "platform/shell/shell_execute.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"

namespace qv {
namespace {

// The cursor the wait cursor replaced, while it shows.
std::optional<HCURSOR>& SavedCursor() {
  static std::optional<HCURSOR> saved;
  return saved;
}

}  // namespace

int SetBusyCursor(JSContext*, QVObject, unsigned, QVValue*, QVValue*) {
  if (!SavedCursor()) SavedCursor() = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return 1;
}

int ClearBusyCursor(JSContext*, QVObject, unsigned, QVValue*, QVValue*) {
  if (SavedCursor()) {
    SetCursor(*SavedCursor());
    SavedCursor().reset();
  }
  return 1;
}

int GetTickCountNative(JSContext*, QVObject, unsigned, QVValue*, QVValue* rval) {
  // An integer word keeps 31 bits: the count turns negative after 12.4 days.
  const auto kept = static_cast<std::int32_t>(GetTickCount() << 1) >> 1;
  *rval = QVIntegerValue(kept);
  return 1;
}

int ShellExecuteNative(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string file;
  std::u16string parameters;
  std::u16string folder;
  if (argc != 3 || !extlib::WideArgument(cx, argv[0], file) || !extlib::WideArgument(cx, argv[1], parameters) ||
      !extlib::WideArgument(cx, argv[2], folder)) {
    return 0;
  }
  const HINSTANCE answer =
      ShellExecuteW(GetFocus(), u"open", file.c_str(), parameters.c_str(), folder.c_str(), SW_SHOWNORMAL);
  *rval = extlib::IntegerAnswer(reinterpret_cast<INT_PTR>(answer) > 32);
  return 1;
}

// No data-link component exists here, so the dialog is always cancelled.
int RunDataLinkDialog(JSContext* cx, QVObject, unsigned, QVValue*, QVValue* rval) {
  return extlib::WideResult(cx, u"", rval) ? 1 : 0;
}

}  // namespace qv
