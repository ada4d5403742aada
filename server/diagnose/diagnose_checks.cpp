// The battery's checks after the upload: the existence tests, the renames
// and moves, the permissions and the summary.
#include <sstream>
#include <vector>

#include "platform/base/time/wintime.h"
#include "platform/net/verir/verir_exception.h"
#include "platform/win/windows/dispatch_waiting.h"
#include "server/diagnose/diagnose_battery.h"
#include "server/diagnose/diagnose_callback.h"
#include "server/diagnose/diagnose_report.h"

using QVVerIR::NetCallback;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

// The absence test counts on no file of this name being in the test folder, so a server that
// reports it as found fails the check.
constexpr const char* kDiagnoseMissingName = "no_exist_file_.htm";
// Octal: 7 gives the owner read, write and execute, each 5 gives group and others read and
// execute.
constexpr int kDiagnoseMode = 0755;
constexpr const char16_t* kDiagnoseMajorProblem =
    u"There is a major problem, we cannot use either the optimized or non-optimized file exists tests.\n";

// Separates the error kinds that count as a failed check from the rest. The inner handlers keep
// the listed kinds and may retry; they rethrow the others to the outer handler of the same
// function, which ends the step through FailStep.
bool IsCheckKind(int kind, std::initializer_list<int> kinds) {
  for (const int counted : kinds)
    if (kind == counted) return true;
  return false;
}

}  // namespace

// Runs the three checks as one block. After a mode flip the block starts again from CheckState,
// because a check that passed under the old mode proves nothing about the new one. With
// retryAllowed, a retry takes counter from 0 to 1; the next failure ends the battery with the
// failing check's own result.
int DiagnoseTest::CheckExistence(CString& report, CString& errorText) {
  ShowStep(u"verify server state");
  // Starting at 1 rules out a retry: the first failure that counts raises it to 2.
  int counter = retryAllowed ? 0 : 1;
  bool pending = true;
  while (counter < 2 && pending) {
    int result = CheckState(report, errorText, counter);
    if (result == kGoOn) result = CheckPresent(report, errorText, counter);
    if (result == kGoOn) result = CheckAbsent(report, errorText, counter, pending);
    if (result != kGoOn && result != kRetryBlock) return result;
  }
  return kGoOn;
}

// Passes only if the uploaded file is reported as existing and its download brings at least one
// byte. An empty download without an exception fails just like a missing file.
int DiagnoseTest::CheckState(CString& report, CString& errorText, int& counter) {
  DispatchWaitingMessages();
  report += CheckerReportText(u"report/state");
  try {
    bool thrown = false;
    try {
      const bool found = Exists(uploadFile);
      std::ostringstream content;
      WithTranscript([&](NetCallback* callback) { channel->getFile(URI(uploadFile), content, callback); });
      if (!content.str().empty() && found) {
        AppendSuccessLine(report);
        return kGoOn;
      }
    } catch (const VerIRException& failure) {
      using namespace QVVerIR;
      if (!IsCheckKind(failure.code(), {kNetResourceDoesntExist, kNetOperationPending, kNetResourceInUse})) throw;
      thrown = true;
    }
    if (++counter < 2) {
      FlipFastFileExists(report);
      return kRetryBlock;
    }
    // Reached on the second failure, or on the first when no retry is allowed. The transcript goes
    // into the report before the cleanup, whose own operations use the same transcript member.
    report += kDiagnoseMajorProblem;
    errorText = CheckerText(u"sitesetup/ftpchecker/report/unknown");
    AppendTranscript(report, transcript);
    CleanUpTestFolder(report);
    if (thrown) Disconnect();
    return kDiagnoseFailed;
  } catch (const VerIRException& failure) {
    return FailStep(DiagnoseStep::kState, failure.code(), report, errorText,
                    [this](CString& log) { CleanUpTestFolder(log); });
  }
}

int DiagnoseTest::CheckPresent(CString& report, CString& errorText, int& counter) {
  ShowStep(u"test file exists");
  report += CheckerReportText(u"report/exists_pos");
  try {
    bool thrown = false;
    try {
      const bool found = Exists(uploadFile);
      // With the optimized test off the plain answer is final: a no fails at once, without a flip
      // or a retry, and a yes needs no file times.
      if (fastFileExists == 0) {
        if (!found) return FailExistence(u"ids_fileexists_opt_no", report, errorText, false);
        AppendSuccessLine(report);
        return kGoOn;
      }
      int64_t created = 0, modified = 0, accessed = 0;
      WithTranscript([&](NetCallback* callback) {
        channel->getFileTimes(URI(uploadFile), created, modified, accessed, callback);
      });
      // With the optimized test on, a yes must be backed by a modification time after the start of
      // 1970; otherwise it counts as a failed check.
      if (found && pl::FileTimeToUnixSeconds(pl::QuadToFileTime(static_cast<ULONGLONG>(modified))) > 0) {
        AppendSuccessLine(report);
        return kGoOn;
      }
    } catch (const VerIRException& failure) {
      if (failure.code() != QVVerIR::kNetResourceDoesntExist) throw;
      thrown = true;
    }
    if (++counter >= 2) return FailExistence(u"ids_fileexists_opt_yes", report, errorText, thrown);
    FlipFastFileExists(report);
    return kRetryBlock;
  } catch (const VerIRException& failure) {
    return FailStep(DiagnoseStep::kExistence, failure.code(), report, errorText,
                    [this](CString& log) { CleanUpTestFolder(log); });
  }
}

int DiagnoseTest::CheckAbsent(CString& report, CString& errorText, int& counter, bool& pending) {
  ShowStep(u"test file exists");
  report += CheckerReportText(u"report/exists_nega");
  try {
    bool thrown = false;
    try {
      if (!Exists(kDiagnoseMissingName)) {
        AppendSuccessLine(report);
        // The sole place that ends the loop of CheckExistence with success; kGoOn from the earlier
        // checks just leads to the next one.
        pending = false;
        return kGoOn;
      }
      // The missing file has already been reported as found, so the check has failed even if this
      // lookup succeeds. An access or not-found error here only makes a final failure disconnect
      // as well.
      if (fastFileExists) {
        int64_t created = 0, modified = 0, accessed = 0;
        WithTranscript([&](NetCallback* callback) {
          channel->getFileTimes(URI(kDiagnoseMissingName), created, modified, accessed, callback);
        });
      }
    } catch (const VerIRException& failure) {
      using namespace QVVerIR;
      if (!IsCheckKind(failure.code(), {kNetAccessDenied, kNetResourceDoesntExist})) throw;
      thrown = true;
    }
    if (++counter >= 2)
      return FailExistence(fastFileExists ? u"ids_fileexists_opt_yes" : u"ids_fileexists_opt_no", report, errorText,
                           thrown);
    FlipFastFileExists(report);
    return kRetryBlock;
  } catch (const VerIRException& failure) {
    return FailStep(DiagnoseStep::kExistence, failure.code(), report, errorText,
                    [this](CString& log) { CleanUpTestFolder(log); });
  }
}

// The order matters: the failure's transcript is saved first, then the cleanup still needs the
// connection, and only then may it be dropped.
int DiagnoseTest::FailExistence(const char16_t* pair, CString& report, CString& errorText, bool disconnect) {
  AppendPairFailure(pair, report, errorText, transcript);
  CleanUpTestFolder(report);
  if (disconnect) Disconnect();
  return kDiagnoseFailed;
}

// The member and the option sent must change together, since CheckPresent and CheckAbsent choose
// their path by the member. A flip from 0 sends "yes", any other value becomes 0 and sends "no".
void DiagnoseTest::FlipFastFileExists(CString& report) {
  fastFileExists = fastFileExists == 0 ? 1 : 0;
  SendOption("FastFileExists", fastFileExists == 1 ? "yes" : "no");
  report += CheckerReportText(u"report/optimized") + (fastFileExists == 1 ? u"yes" : u"no") + u"\r\n";
}

// A rename can fail without an error, so the new name is looked up afterwards. That case returns
// kDiagnoseSilentRename, apart from the failures the server reports, and there is no retry here.
int DiagnoseTest::RenameInPlace(CString& report, CString& errorText) {
  ShowStep(u"test rename");
  report += CheckerReportText(u"report/rename_reg");
  try {
    WithTranscript([&](NetCallback* callback) { channel->rename(URI(uploadFile), URI(renamedFile), callback); });
    if (Exists(renamedFile)) {
      AppendSuccessLine(report);
      ShowStep(u"test move to sub dir");
      return kGoOn;
    }
    AppendPairFailure(u"ids_rename_alt", report, errorText, transcript);
    CleanUpTestFolder(report);
    Disconnect();
    return kDiagnoseSilentRename;
  } catch (const VerIRException& failure) {
    return FailStep(DiagnoseStep::kRenameReg, failure.code(), report, errorText,
                    [this](CString& log) { CleanUpTestFolder(log); });
  }
}

// Counts like CheckExistence, but flips the rename style. A failed MoveToParent also goes back to
// MoveToSub, because the rebuild puts the file back in the test folder under renamedFile.
int DiagnoseTest::CheckMoves(CString& report, CString& errorText) {
  int counter = retryAllowed ? 0 : 1;
  bool pending = true;
  while (counter < 2 && pending) {
    int result = MoveToSub(report, errorText, counter);
    if (result == kGoOn) result = MoveToParent(report, errorText, counter, pending);
    if (result != kGoOn && result != kRetryBlock) return result;
  }
  return kGoOn;
}

// Expects the test folder as current folder, with the file in it as renamedFile. A refused move
// and one that silently changed nothing both end in MoveFailed.
int DiagnoseTest::MoveToSub(CString& report, CString& errorText, int& counter) {
  DispatchWaitingMessages();
  report += CheckerReportText(u"report/rename_sub");
  try {
    try {
      channel->makeFolder(URI(subFolder), nullptr);
      const URI target(subFolder + "/" + subRenameFile);
      WithTranscript([&](NetCallback* callback) { channel->rename(URI(renamedFile), target, callback); });
      if (Exists(subFolder + "/" + subRenameFile)) {
        AppendSuccessLine(report);
        ShowStep(u"test move to parent dir");
        return kGoOn;
      }
    } catch (const VerIRException& failure) {
      using namespace QVVerIR;
      if (!IsCheckKind(failure.code(), {kNetAccessDenied, kNetResourceDoesntExist})) throw;
    }
    return MoveFailed(report, errorText, counter);
  } catch (const VerIRException& failure) {
    return FailStep(DiagnoseStep::kRenameSub, failure.code(), report, errorText, [this](CString& log) {
      // CleanUpAll works upwards from the sub folder, so step into it first.
      ChangeFolderQuietly(subFolder);
      CleanUpAll(log);
    });
  }
}

int DiagnoseTest::MoveToParent(CString& report, CString& errorText, int& counter, bool& pending) {
  DispatchWaitingMessages();
  report += CheckerReportText(u"report/rename_pa");
  try {
    try {
      // The source is a bare name and the target starts with "../", so both depend on standing in
      // the sub folder. The step back must come before Exists, which looks for the bare name in
      // the test folder; SetPermissions names the file the same way.
      ChangeFolderQuietly(subFolder);
      const URI target("../" + parentRenameFile);
      WithTranscript([&](NetCallback* callback) { channel->rename(URI(subRenameFile), target, callback); });
      ChangeFolderQuietly("..");
      if (Exists(parentRenameFile)) {
        AppendSuccessLine(report);
        pending = false;
        return kGoOn;
      }
    } catch (const VerIRException& failure) {
      using namespace QVVerIR;
      if (!IsCheckKind(failure.code(), {kNetAccessDenied, kNetResourceDoesntExist})) throw;
    }
    return MoveFailed(report, errorText, counter);
  } catch (const VerIRException& failure) {
    return FailStep(DiagnoseStep::kRenamePa, failure.code(), report, errorText,
                    [this](CString& log) { CleanUpAll(log); });
  }
}

// With counter at 0 it becomes 1 and the moves are set up again under the other style; with
// counter at 1 it becomes 2 and the failure is final.
int DiagnoseTest::MoveFailed(CString& report, CString& errorText, int& counter) {
  if (++counter < 2) {
    FlipRenameStyleAndRebuild(report);
    return kRetryBlock;
  }
  AppendPairFailure(u"ids_rename_alt", report, errorText, transcript);
  ChangeFolderQuietly(subFolder);
  CleanUpAll(report);
  return kDiagnoseFailed;
}

// Restores the state MoveToSub starts from: a fresh test folder, entered, holding the uploaded
// file already renamed to renamedFile. The rename is repeated here because it now runs under the
// new style.
void DiagnoseTest::FlipRenameStyleAndRebuild(CString& report) {
  alternateRename = alternateRename == 0 ? 1 : 0;
  SendOption("RenameStyle", alternateRename == 1 ? "style2" : "style1");
  report += CheckerReportText(u"report/alt_rename") + (alternateRename == 1 ? u"yes" : u"no") + u"\r\n";
  ChangeFolderQuietly(subFolder);
  // The removals between two attempts are not part of the result, so their lines are thrown away.
  CString dropped;
  CleanUpAll(dropped);
  try {
    MyCallback callback;
    // CleanUpAll ends by stepping out of the test folder, so the new one is made where the old one
    // stood. Each wait finishes one operation before the next, which depends on it.
    channel->makeFolder(URI(testFolder), &callback);
    callback.Wait();
    channel->changeFolder(URI(testFolder), &callback);
    callback.Wait();
    std::istringstream content{std::string(kDiagnoseUploadText)};
    channel->putFile(content, URI(uploadFile), 0, &callback);
    callback.Wait();
    channel->rename(URI(uploadFile), URI(renamedFile), &callback);
    callback.Wait();
  } catch (const VerIRException&) {
    // The checks that follow find what is missing.
  }
}

// Returns nothing, so a failure here is reported but cannot stop the battery. A server without the
// command leaves errorText as it was; other errors set it.
void DiagnoseTest::SetPermissions(CString& report, CString& errorText) {
  ShowStep(u"test permissions");
  report += CheckerReportText(u"report/chmod");
  try {
    WithTranscript(
        [&](NetCallback* callback) { channel->setPermissions(URI(parentRenameFile), kDiagnoseMode, callback); });
    AppendSuccessLine(report);
  } catch (const VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetNotImplemented)
      report += CheckerReportText(u"ids_chmod_unimplemented");
    else
      AppendClassifiedFailure(DiagnoseStep::kChmod, failure.code(), report, errorText);
    AppendTranscript(report, transcript);
  }
}

// Enters the sub folder because CleanUpAll starts there, and disconnects last because the removals
// still use the channel.
int DiagnoseTest::Summary(CString& report) {
  ChangeFolderQuietly(subFolder);
  CleanUpAll(report);
  report += CheckerReportText(u"ids_summary");
  Disconnect();
  return kDiagnosePassed;
}
