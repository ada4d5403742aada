/*
 * Lets scripts pick Office files, read their page settings and get them as HTML. The pickers share
 * one file dialog helper and return the chosen path, or empty text on cancel. The two converters
 * share SaveOfficeAsHTML and differ only in the export function they pass. A file that cannot be
 * read or converted gives null or empty text; false is returned only when parsing the arguments or
 * making the result fails.
 */
#include "script/api/application/environment/office_natives.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "media/office/automation.h"
#include "media/office/office_suite.h"
#include "platform/dlg/file_dialog.h"
#include "script/api/application/environment/office_html_export.h"
#include "script/api/application/environment/office_print_info.h"
#include "script/api/application/environment/path_natives.h"
#include "script/api/application/text_result.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

constexpr const char16_t* kOfficeTypeGroup = u"General Preferences";
constexpr const char16_t* kOfficeTypeValue = u"Last Office Type";

// Makes one row of a file dialog filter, such as "Word (*.doc)|*.doc|". Rows can be joined, but
// the caller must add one more "|" after the last to end the list.
CString OfficeFilter(const char16_t* key, const char16_t* pattern) {
  CString description;
  GetLocalizedString(description, key);
  CString row;
  row.Format(u"%s (%s)|%s|", description.GetString(), pattern, pattern);
  return row;
}

// filterIndex is optional and works both ways: it selects the type shown first, counted from 1,
// and receives the type in use when the user confirms. A cancel returns empty text and leaves it
// unchanged.
CString ChooseOfficeFile(const CString& filter, const char16_t* extension, DWORD* filterIndex) {
  CFileDialog dialog(TRUE, extension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  if (filterIndex) dialog.m_ofn.nFilterIndex = *filterIndex;
  if (dialog.DoModal() != IDOK) return CString();
  if (filterIndex) *filterIndex = dialog.m_ofn.nFilterIndex;
  return dialog.GetPathName();
}

bool GetOfficeDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool leaveOutPowerPoint = false;
  if (!ParseJSArgs(cx, argc, args.array(), "getOfficeDocument", u"%B", &leaveOutPowerPoint)) return false;
  CString filter = OfficeFilter(u"insert doc dialog/word doc desc", u"*.doc") +
                   OfficeFilter(u"insert doc dialog/excel doc desc", u"*.xls");
  // PowerPoint comes last so that Word stays 1 and Excel stays 2 whether or not it is offered; the
  // remembered index depends on that order.
  if (!leaveOutPowerPoint) filter += OfficeFilter(u"insert doc dialog/ppt doc desc", u"*.ppt");
  filter += u"|";
  CorvelApp* app = GetCorvelApp();
  DWORD index = static_cast<DWORD>(app ? app->GetProfileInt(kOfficeTypeGroup, kOfficeTypeValue, 1) : 1);
  const CString chosen = ChooseOfficeFile(filter, nullptr, &index);
  // Stored only after a file was chosen, so a cancelled dialog does not change the remembered
  // type.
  if (!chosen.IsEmpty() && app) app->WriteProfileInt(kOfficeTypeGroup, kOfficeTypeValue, static_cast<int>(index));
  return SetTextResult(cx, chosen, args.rval());
}

bool GetWordDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // With a single type there is nothing to remember, so no index is passed and the preference is
  // neither read nor written.
  const CString filter = OfficeFilter(u"insert doc dialog/word doc desc", u"*.doc") + u"|";
  return SetTextResult(cx, ChooseOfficeFile(filter, u".doc", nullptr), args.rval());
}

bool GetExcelDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const CString filter = OfficeFilter(u"insert doc dialog/excel doc desc", u"*.xls") + u"|";
  return SetTextResult(cx, ChooseOfficeFile(filter, u".xls", nullptr), args.rval());
}

bool GetOfficePrintInfo(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString path;
  if (!ParseJSArgs(cx, argc, args.array(), "getOfficePrintInfo", u"%S", &path)) return false;
  // Set before reading, so that a file without readable settings gives the script null rather than
  // an exception.
  args.rval().setNull();
  OfficePrintInfo info;
  {
    // The block ends the wait cursor as soon as the reading is over.
    WaitCursor wait;
    if (!ReadOfficePrintInfo(GetAutomationServers(), path, info)) return true;
  }
  // The order is what scripts index by: orientation, paper code, width, height. A landscape A4
  // sheet gives [1, 9, 0, 0].
  JS::RootedValueArray<4> values(cx);
  values[0].setInt32(info.orientation);
  values[1].setInt32(info.paperCode);
  values[2].setNumber(info.widthMm);
  values[3].setNumber(info.heightMm);
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

// A page in an encoding that cannot hold every character takes the text
// with references.
int ActivePageCodePage() {
  CorvelApp* app = GetCorvelApp();
  CorvelDoc* page = app ? app->GetActiveDocument(FALSE) : nullptr;
  // 0 stands for no page, for which ReadExportedHTML returns the text without references.
  return page ? page->GetEncoding() : 0;
}

using OfficeExport = void (*)(AutomationServers&, const CString&, const CString&);

// Gives the script an array of two: the HTML text and the address of the temporary folder. A
// failed conversion still returns the array, with empty text, so scripts have to test the first
// element.
bool SaveOfficeAsHTML(JSContext* cx, JS::CallArgs& args, const char* name, OfficeExport exportFile) {
  CString path;
  if (!ParseJSArgs(cx, args.length(), args.array(), name, u"%S", &path)) return false;
  CString text, folderURL;
  // Asked once and used twice: to choose the converter, and to decide whether an empty result
  // calls for the message.
  const bool suite = IsOfficeSuiteInstalled();
  {
    WaitCursor wait;
    CString htmlPath;
    // The export function runs when there is no suite or when the suite's conversion reports
    // failure. Without a temporary path nothing is converted and the text stays empty.
    if (MakeTempHTMLPath(htmlPath, folderURL)) {
      // The office suite converts where it is installed; an automation
      // server of the application is the other way.
      if (!suite || !ConvertWithOfficeSuite(path, htmlPath)) exportFile(GetAutomationServers(), path, htmlPath);
      text = ReadExportedHTML(htmlPath, ActivePageCodePage());
    }
  }
  // Shown after the wait cursor's block has ended. With the suite installed, an empty result
  // brings no message.
  if (text.IsEmpty() && !suite) LocalizedMessageBox(u"insert doc dialog/no office suite", MB_ICONEXCLAMATION);
  JS::RootedValueArray<2> values(cx);
  JSString* textString = JSNewStringFromCString(cx, text);
  if (!textString) return false;
  // Each string goes into the rooted array as soon as it exists, because making the next string or
  // the array may start a garbage collection.
  values[0].setString(textString);
  JSString* urlString = JSNewStringFromCString(cx, folderURL);
  if (!urlString) return false;
  values[1].setString(urlString);
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool WordSaveAsHTML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  return SaveOfficeAsHTML(cx, args, "wordSaveAsHTML", ExportWordAsHTML);
}

bool ExcelSaveAsHTML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  return SaveOfficeAsHTML(cx, args, "excelSaveAsHTML", ExportExcelAsHTML);
}

// The number after each function matches the arguments it parses; the two single-type pickers take
// none.
constexpr JSFunctionSpec kOfficeFunctions[] = {
    JS_GUARDED_FN("getOfficeDocument", GetOfficeDocument, 1, 0),
    JS_GUARDED_FN("getWordDocument", GetWordDocument, 0, 0),
    JS_GUARDED_FN("getExcelDocument", GetExcelDocument, 0, 0),
    JS_GUARDED_FN("getOfficePrintInfo", GetOfficePrintInfo, 1, 0),
    JS_GUARDED_FN("wordSaveAsHTML", WordSaveAsHTML, 1, 0),
    JS_GUARDED_FN("excelSaveAsHTML", ExcelSaveAsHTML, 1, 0),
};

}  // namespace

// The span points at a table with static storage, so it stays valid after the call.
std::span<const JSFunctionSpec> ApplicationOfficeFunctions() { return kOfficeFunctions; }
