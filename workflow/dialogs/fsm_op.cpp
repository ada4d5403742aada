#include "workflow/dialogs/fsm_op.h"

#include <array>

#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/fsm_exception.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_exception.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"

namespace {

// The site manager's code for a server that stopped answering during a step.
constexpr int kServerNotRespondingCode = 15;
// A file exception's message is read into a buffer of this many characters.
constexpr UINT kFileMessageLimit = 2048;

CString LockOwnerText(const FSMException& failure) {
  CString who = failure.ownerName;
  if (!failure.ownerEmail.IsEmpty()) who += u" (" + failure.ownerEmail + u")";
  CString text;
  return FormatLocalizedString(text, u"workspace/error/someone editing", who);
}

// The box text of the failure being handled; the outcome when no box is due.
struct Failure {
  CString text;
  int outcome = -1;
};

Failure DescribeCurrentFailure() {
  Failure failure;
  try {
    throw;
  } catch (const FSMException& e) {
    failure.text = e.code == kFSMLockRefused ? LockOwnerText(e) : e.message;
    if (failure.text.IsEmpty()) GetLocalizedString(failure.text, u"workspace error handling/unspecified FSMException");
  } catch (const CZSiteManagerException& e) {
    if (e.code == kSMCancelled) {
      failure.outcome = kFSMOpFailed;
    } else if (e.code == kServerNotRespondingCode) {
      GetLocalizedString(failure.text, u"sitemanager/status/server not responding title");
    } else {
      failure.text = e.message;
      if (failure.text.IsEmpty())
        GetLocalizedString(failure.text, u"workspace error handling/unspecified CZSiteManagerException");
    }
  } catch (CFileException* e) {
    std::array<char16_t, kFileMessageLimit> buffer{};
    e->GetErrorMessage(buffer.data(), kFileMessageLimit);
    failure.text = buffer.data();
    e->Delete();
  } catch (const FSMOpCancelException&) {
    failure.outcome = kFSMOpCancelled;
  } catch (...) {
  }
  return failure;
}

CWnd* BoxOwner(UINT boxFlags) {
  return (boxFlags & kFSMOpBoxModalOwner) && IsModalStateActive() ? GetDefaultModalOwner() : nullptr;
}

}  // namespace

int RunFSMOp(FSMOp& op, UINT boxFlags) {
  for (;;) {
    Failure failure;
    try {
      op.Run();
      return kFSMOpSucceeded;
    } catch (...) {
      failure = DescribeCurrentFailure();
    }
    if (failure.outcome >= 0) return failure.outcome;
    const int answer = AppMessageBox(BoxOwner(boxFlags), failure.text, boxFlags & 0xFFFF, 0);
    // OK is 1 and Cancel 2: the button is the outcome.
    if (answer != IDRETRY) return answer;
  }
}
