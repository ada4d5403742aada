/*
 * Looks up a step and an error kind in a constant table and writes the texts of the pair found:
 * one is added to the report, the other replaces errorText. A combination without a row gets the
 * line of DescribeVerIRError and the unknown-failure message. AppendPairFailure skips the table
 * for callers that already know their pair.
 */
#include "server/diagnose/diagnose_errors.h"

#include <iterator>

#include "platform/net/verir/verir_exception.h"
#include "server/diagnose/diagnose_report.h"

namespace {

using namespace QVVerIR;

struct DiagnosePairRow {
  DiagnoseStep step;
  int kind;
  const char16_t* pair;
};

// The same kind can mean different things by step: kNetAccessDenied gives
// "simultaneous_conn_error" at login but "ids_put_access" for an upload. kExistence, kRenameSub
// and kRenamePa have no rows, so their errors get the generic texts.
constexpr DiagnosePairRow kDiagnosePairs[] = {
    {DiagnoseStep::kLogin, kNetUnknownHost, u"ids_conn_unknown_host"},
    {DiagnoseStep::kLogin, kNetLoginFailed, u"ids_conn_login_failed"},
    {DiagnoseStep::kLogin, kNetConnectFailed, u"ids_conn_connect_failed"},
    {DiagnoseStep::kLogin, kNetRemoteIoError, u"ids_conn_connect_failed"},
    {DiagnoseStep::kLogin, kNetTimedOut, u"ids_conn_timed_out"},
    {DiagnoseStep::kLogin, kNetResourceDoesntExist, u"ids_conn_rsc_doesnt_exist"},
    {DiagnoseStep::kLogin, kNetAccessDenied, u"simultaneous_conn_error"},
    {DiagnoseStep::kWorkingDir, kNetAccessDenied, u"ids_dir_opt_access"},
    {DiagnoseStep::kWorkingDir, kNetResourceDoesntExist, u"ids_dir_opt_resource"},
    {DiagnoseStep::kWorkingDir, kNetNotDirectory, u"ids_dir_opt_non_dir"},
    {DiagnoseStep::kWorkingDir, kNetBadPathname, u"ids_dir_opt_badpath"},
    {DiagnoseStep::kWorkingDir, kNetBadParameters, u"ids_dir_opt_badpath"},
    {DiagnoseStep::kWorkingDir, kNetOk, u"ids_dir_opt_unknown"},
    {DiagnoseStep::kDirList, kNetTimedOut, u"ids_dirlist_timed_out"},
    {DiagnoseStep::kDirList, kNetRemoteIoError, u"ids_dirlist_timed_out"},
    {DiagnoseStep::kDirList, kNetBadPathname, u"ids_dir_opt_badpath"},
    {DiagnoseStep::kDirList, kNetAccessDenied, u"ids_dir_opt_access"},
    {DiagnoseStep::kDirList, kNetResourceDoesntExist, u"ids_dir_no_resource"},
    {DiagnoseStep::kMakeDir, kNetAccessDenied, u"ids_mkdir_access"},
    {DiagnoseStep::kMakeDir, kNetResourceExists, u"ids_mkdir_resource_exists"},
    {DiagnoseStep::kChangeDir, kNetResourceDoesntExist, u"ids_chdir_resource"},
    {DiagnoseStep::kChangeDir, kNetAccessDenied, u"ids_chdir_access"},
    {DiagnoseStep::kPut, kNetAccessDenied, u"ids_put_access"},
    {DiagnoseStep::kPut, kNetOutOfDisk, u"ids_out_of_disk"},
    {DiagnoseStep::kState, kNetAccessDenied, u"ids_get_data_denied"},
    {DiagnoseStep::kState, kNetRemoteIoError, u"ids_get_data_error"},
    {DiagnoseStep::kRenameReg, kNetAccessDenied, u"ids_reg_rename_access"},
    {DiagnoseStep::kChmod, kNetAccessDenied, u"ids_chmod_access"},
};

}  // namespace

// The first matching row wins. kPut with kNetOutOfDisk gives "ids_out_of_disk", kPut with
// kNetTimedOut gives null. The result points to a literal and needs no freeing.
const char16_t* DiagnosePairFor(DiagnoseStep step, int kind) {
  for (const DiagnosePairRow& row : kDiagnosePairs)
    if (row.step == step && row.kind == kind) return row.pair;
  return nullptr;
}

// Adds no transcript; SetPermissions appends it after this call.
void AppendClassifiedFailure(DiagnoseStep step, int kind, CString& report, CString& errorText) {
  if (const char16_t* pair = DiagnosePairFor(step, kind)) {
    report += CheckerReportText(pair);
    errorText = CheckerMessageText(pair);
    return;
  }
  CString line;
  DescribeVerIRError(kind, line);
  report += line;
  errorText = CheckerText(u"sitesetup/ftpchecker/report/unknown");
}

// Replaces whatever errorText held, while the report only grows.
void AppendPairFailure(const char16_t* pair, CString& report, CString& errorText, CString& transcript) {
  report += CheckerReportText(pair);
  errorText = CheckerMessageText(pair);
  AppendTranscript(report, transcript);
}
