/*
 * Lets scripts switch the program's document printer on or off, ask whether it runs, and open the
 * property pages of the installed printer. The first two work on the single DocumentPrinter of the
 * program, while the property pages reach the print spooler by printer name and do not ask whether
 * it runs. The outcome goes to the script as a boolean result and the natives return true to the
 * engine, so a failed start or a missing printer is no script exception.
 */
#include "script/api/application/document_printer_natives.h"

#include <string>

#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/printer_properties.h"
#include "platform/gdi/print/winspool.h"
#include "platform/win/system/message_box.h"
#include "printer/ipp/service/document_printer.h"
#include "script/runtime/js_native_guard.h"

namespace {

// OpenPrinterW looks the printer up by this name, so it has to match the name under which the
// printer is installed.
constexpr char16_t kDocumentPrinterName[] = u"Orvanel Skellion";

// Answers whether the printer runs afterwards; a start that fails says why.
bool ToggleDocumentPrinter(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  skellion_ipp::DocumentPrinter& printer = skellion_ipp::DocumentPrinter::OfProgram();
  if (printer.Running()) {
    printer.Stop();
    args.rval().setBoolean(false);
    return true;
  }
  std::string error, note;
  // A note can accompany a start that succeeded; it is shown as information and leaves the result
  // true.
  const bool started = printer.Start(error, note);
  if (!started)
    AfxMessageBox(pl::FromUtf8(error).c_str(), MB_OK | MB_ICONEXCLAMATION);
  else if (!note.empty())
    AfxMessageBox(pl::FromUtf8(note).c_str(), MB_OK | MB_ICONINFORMATION);
  args.rval().setBoolean(started);
  return true;
}

// The printer's own property pages (its driver's About page) over the main
// window; false with a message when the printer is not installed.
bool ShowDocumentPrinterProperties(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  HANDLE printer = nullptr;
  bool shown = false;
  if (OpenPrinterW(kDocumentPrinterName, &printer, nullptr)) {
    CWnd* main = AfxGetMainWnd();
    // Without a main window the pages open with no owner. The handle is closed whether or not they
    // could be shown, and only when opening it succeeded.
    shown = PrinterPropertiesW(main ? main->m_hWnd : nullptr, printer);
    ClosePrinter(printer);
  }
  if (!shown) AfxMessageBox(u"The document printer's properties cannot be shown.", MB_OK | MB_ICONEXCLAMATION);
  args.rval().setBoolean(shown);
  return true;
}

bool DocumentPrinterRuns(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(skellion_ipp::DocumentPrinter::OfProgram().Running());
  return true;
}

constexpr JSFunctionSpec kDocumentPrinterRows[] = {
    JS_GUARDED_FN("toggleDocumentPrinterForOtherPrograms", ToggleDocumentPrinter, 0, 0),
    JS_GUARDED_FN("isDocumentPrinterForOtherProgramsRunning", DocumentPrinterRuns, 0, 0),
    JS_GUARDED_FN("showDocumentPrinterProperties", ShowDocumentPrinterProperties, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationDocumentPrinterFunctions() { return kDocumentPrinterRows; }
