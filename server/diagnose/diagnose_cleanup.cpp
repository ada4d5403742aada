// What the battery made on the server, removed again; each removal is
// reported and none ends the battery.
#include "platform/net/verir/verir_exception.h"
#include "platform/win/windows/dispatch_waiting.h"
#include "server/diagnose/diagnose_battery.h"
#include "server/diagnose/diagnose_report.h"

using QVVerIR::NetCallback;
using QVVerIR::URI;
using QVVerIR::VerIRException;

// The name is resolved against the current folder, so callers must stand in the right one. Errors
// of the channel pass through to the caller.
bool DiagnoseTest::Exists(const std::string& name) {
  bool found = false;
  channel->exists(URI(name), found, nullptr);
  return found;
}

void DiagnoseTest::ChangeFolderQuietly(const std::string& name) {
  try {
    channel->changeFolder(URI(name), nullptr);
  } catch (const VerIRException&) {
    // The steps that follow report where they are.
  }
}

// A failure becomes lines in the report and is not passed on, so a cleanup goes on to its next
// removal. It has no errorText to change, which keeps the message of the step that failed.
void DiagnoseTest::DeleteTestFile(const std::string& name, CString& report) {
  DispatchWaitingMessages();
  report += CheckerReportText(u"report/delfile");
  try {
    WithTranscript([&](NetCallback* callback) { channel->deleteFile(URI(name), callback); });
    AppendSuccessLine(report);
  } catch (const VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetAccessDenied) {
      report += CheckerReportText(u"ids_delete_file_access");
    } else {
      CString line;
      DescribeVerIRError(failure.code(), line);
      report += line;
    }
    AppendTranscript(report, transcript);
  }
}

// Must be called from the parent folder. A folder that still holds something gets its own text, as
// a sign that an earlier deletion did not work.
void DiagnoseTest::RemoveTestFolder(const std::string& name, CString& report) {
  DispatchWaitingMessages();
  report += CheckerReportText(u"report/deldir");
  try {
    WithTranscript([&](NetCallback* callback) { channel->removeFolder(URI(name), callback); });
    AppendSuccessLine(report);
  } catch (const VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetAccessDenied) {
      report += CheckerReportText(u"ids_delete_dir_access");
    } else if (failure.code() == QVVerIR::kNetNotEmpty) {
      report += CheckerReportText(u"ids_mkdir_resource_exists");
    } else {
      CString line;
      DescribeVerIRError(failure.code(), line);
      report += line;
    }
    AppendTranscript(report, transcript);
  }
}

// For failures before the sub folder exists. It starts inside the test folder: the file goes
// first, then one step up, since the folder is removed by name from its parent.
void DiagnoseTest::CleanUpTestFolder(CString& report) {
  DeleteTestFile(uploadFile, report);
  ChangeFolderQuietly("..");
  RemoveTestFolder(testFolder, report);
}

// Starts in the sub folder and climbs: files there, files in the test folder, the sub folder, one
// more step up, the test folder. Names are tested first, so files that were never made add no
// failure lines.
void DiagnoseTest::CleanUpAll(CString& report) {
  try {
    for (const std::string* name : {&renamedFile, &subRenameFile, &parentRenameFile})
      if (Exists(*name)) DeleteTestFile(*name, report);
    ChangeFolderQuietly("..");
    for (const std::string* name : {&uploadFile, &renamedFile, &subRenameFile, &parentRenameFile})
      if (Exists(*name)) DeleteTestFile(*name, report);
  } catch (const VerIRException&) {
    // What is left is reported by the folder removals.
  }
  RemoveTestFolder(subFolder, report);
  ChangeFolderQuietly("..");
  RemoveTestFolder(testFolder, report);
}
