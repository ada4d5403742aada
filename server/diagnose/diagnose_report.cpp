/*
 * Supplies the pieces a diagnostics report is put together from: localized texts looked up by key,
 * and appenders that add to a string the caller owns. The appenders write at the end, so the order
 * of calls is the order of the report. DescribeVerIRError replaces its text instead, and
 * AppendTranscript also changes the transcript it is given.
 */
#include "server/diagnose/diagnose_report.h"

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/format.h"
#include "platform/text/multibyte.h"

namespace {

// Indexed by the error kind, so the position of a line is its meaning: 16 is ACCESS_DENIED and 27
// the last. A line inserted or moved would give the kinds after it the wrong text.
constexpr const char16_t* kDiagnoseErrorLines[] = {
    u"UNKNOWN, Should be rare and only used by protocol code.\n",
    u"OUT_OF_MEMORY\n",
    u"CANCELLED - Incomplete operation.\n",
    u"UNKNOWN_HOST - Host lookup failed.\n",
    u"CONNECT_FAILED - Should provide more detailed syndrome.\n",
    u"TIMED_OUT - A network operation timed out.\n",
    u"LOGIN_FAILED - Authentication failed.\n",
    u"PROTOCOL_ERROR - Server and client don't agree on the protocol.\n",
    u"UNKNOWN_PROTOCOL - Could not load an appropriate protocol library.\n",
    u"CHANNEL_OPEN - Tried to open an already open channel.\n",
    u"CHANNEL_CLOSED - Tried to do an operation on a closed channel.\n",
    u"OPERATION_PENDING - Tried to do an operation before an async one completed.\n",
    u"BAD_PARAMETERS - An argument to a call is incorrect. Should have syndrome field.\n",
    u"RESOURCE_EXISTS - Attempt to create a file/directory, where one already exists.\n",
    u"RESOURCE_DOESNT_EXIST - File/directory not found, etc.\n",
    u"RESOURCE_IN_USE - File/directory open/locked/CD'ed to, etc.\n",
    u"ACCESS_DENIED - Permissions or likely permissions failure.\n",
    u"OUT_OF_DISK - Out of quota or capacity.\n",
    u"LOCAL_IO_ERROR - Error reading or writing stream passed in.\n",
    u"REMOTE_IO_ERROR - Error reading or writing remote resource.\n",
    u"NOT_EMPTY - Attempt to remove a non-empty directory.\n",
    u"NOT_DIRECTORY - Attempt to do a directory operation on a file.\n",
    u"NOT_FILE -Attempt to do a file operation on a directory.",
    u"BAD_PATHNAME - The protocol did not like the characters in the pathname.\n",
    u"NOT_IMPLEMENTED - Operation is not implemented by protocol.\n",
    u"NOT_LOCKED - Resource is not locked.\n",
    u"LOCKED - Resource already locked.\n",
    u"METHOD_NOT_ALLOWED - Issuing an unsupported method against the remote server.\n",
};

}  // namespace

CString CheckerText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

CString CheckerReportText(const char16_t* suffix) {
  return CheckerText(CString(u"noloc/sitesetup/ftpchecker/") + suffix);
}

CString CheckerMessageText(const char16_t* suffix) { return CheckerText(CString(u"sitesetup/ftpchecker/") + suffix); }

void AppendSuccessLine(CString& report) {
  report += CheckerReportText(u"ids_success");
  report += u"\r\n";
}

void AppendTranscript(CString& report, CString& transcript) {
  CString lines;
  for (int i = 0; i < transcript.GetLength(); ++i) {
    // Expects bare LF line ends. A CR goes before each LF without a look at what precedes it, so a
    // transcript should pass through here only once.
    if (transcript[i] == u'\n') lines += u'\r';
    lines += transcript[i];
  }
  // Written back before it is appended, so the caller's copy and the report hold the same text.
  transcript = lines;
  report += u"\r\n";
  report += CheckerReportText(u"log/log_head");
  report += u"\r\n";
  report += transcript;
  // The dashes follow the transcript directly and start their own line only if it ends with a line
  // end.
  report += CString(std::u16string(78, u'-'));
  report += u"\r\n";
}

void DescribeVerIRError(int kind, CString& text) {
  constexpr int kKnownKinds = static_cast<int>(std::size(kDiagnoseErrorLines));
  // Both ends are checked because the kind is a plain int: 28 and -1 both give the unknown text.
  text = kind >= 0 && kind < kKnownKinds ? kDiagnoseErrorLines[kind] : u"Unknown exception.";
}

void AppendTimeStampOf(CString& report, const std::tm& local) {
  // tm_mon counts from 0 and tm_year from 1900, so 2 and 105 print as 3 and 2005. Only the minutes
  // are padded to two digits.
  report += pl::Format(u"%d/%d/%d\r\nLocalTime:  %d:%02d\r\n", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                       local.tm_hour, local.tm_min);
}

CString AnsiBytesToText(const std::string& bytes) {
  // MultiByteToWideChar fails for a length of zero, so empty input is answered before it.
  if (bytes.empty()) return CString();
  const int length = static_cast<int>(bytes.size());
  // With no buffer the call only measures. As the length is passed explicitly, no terminating null
  // is counted, and the string gets exactly the characters converted.
  const int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, nullptr, 0);
  std::u16string wide(static_cast<size_t>(needed), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, wide.data(), needed);
  return CString(wide);
}
