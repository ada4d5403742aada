/*
 * Turns a finished report into an HTML page on disk. The host, the link texts and the report are
 * escaped and set into a localized frame, and the result is written in one piece. The caller
 * passes the path in, so finding the folder and writing the page do not depend on each other.
 */
#include "server/diagnose/diagnose_log.h"

#include "foundation/files/tl_file.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/xml_entities.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"
#include "server/diagnose/diagnose_battery.h"
#include "server/diagnose/diagnose_report.h"

namespace {

CString DiagnoseEscaped(const CString& text) {
  CString out;
  EscapeXMLEntities(text, out);
  return out;
}

}  // namespace

CString GetDiagnosticsLogPath() {
  CString folder;
  // An empty folder counts as a failure too, since the file name alone would be a relative path.
  if (!NeighbourGetUserDataFolder(folder) || folder.IsEmpty()) {
    char16_t program[1024] = {};
    ::GetModuleFileName(nullptr, program, 1024);
    folder = program;
    // Keeps the trailing backslash for the file name to follow: "C:\app\x.exe" becomes "C:\app\".
    folder = folder.Left(folder.ReverseFind(u'\\') + 1);
  }
  return folder + u"FTPServerCheckerLog.htm";
}

CString FormatDiagnosticsLog(const CString& host, const CString& report) {
  CString content;
  return FormatLocalizedString(content, u"sitesetup/ftpchecker/logfileshell", DiagnoseEscaped(host),
                               DiagnoseEscaped(CheckerText(u"sitesetup/ftpchecker/link/problem")),
                               DiagnoseEscaped(CheckerText(u"sitesetup/ftpchecker/link/techsupport")),
                               DiagnoseEscaped(report));
}

bool WriteDiagnosticsLog(const CString& path, const CString& content) {
  try {
    // modeCreate truncates an existing file, so a longer earlier page leaves no tail. 65001 is the
    // UTF-8 code page.
    TLFile file(path, CFile::modeCreate | CFile::modeWrite, 65001);
    file.WriteString(content);
    file.Close();
  } catch (CFileException* failure) {
    // The exception is caught by pointer, so it has to be released here.
    failure->Delete();
    return false;
  }
  return true;
}

bool DiagnoseTest::WriteLogFile(const CString& path, const CString& report) const {
  return WriteDiagnosticsLog(path, FormatDiagnosticsLog(host, report));
}
