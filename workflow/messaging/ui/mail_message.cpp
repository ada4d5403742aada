/*
 * Hands one mail to the desktop's mail program by running it as a child process and waiting for
 * its exit code. Recipients and attachments are checked as they are added and kept in order; Send
 * then turns them, with the subject and text, into one argument list. A refused entry is not
 * stored and leaves its code in the error state, which holds only the latest refusal. A failed run
 * of the program shows only in what Send returns.
 */
#include "workflow/messaging/ui/mail_message.h"

#include <string>

#include "foundation/desktop/mail_arguments.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/threads/handles.h"
#include "platform/sys/process.h"
#include "platform/win/input/cursor.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kFailedToSendMailBox = 61842;

std::string MailProgram() { return pl::FindProgram(u"xdg-email"); }

}  // namespace

bool IsMAPIAvailable() { return !MailProgram().empty(); }

MAPIMailMessage::MAPIMailMessage() : program_(MailProgram()) {
  if (program_.empty()) error_ = kNoMailProgram;
}

bool MAPIMailMessage::AddRecipientOfClass(const CString& name, int recipientClass) {
  // Only class 1 is taken: a call with class 2 fails with kBadRecipient even when the name itself
  // would pass.
  if (recipientClass != kToRecipient || !IsPlainMailArgument(name)) {
    error_ = kBadRecipient;
    return false;
  }
  recipients_.push_back(name);
  return true;
}

bool MAPIMailMessage::AddAttachment(const CString& path, const CString& /*displayName*/) {
  if (!IsPlainMailArgument(path)) {
    error_ = kBadAttachment;
    return false;
  }
  attachments_.push_back(path);
  return true;
}

bool MAPIMailMessage::Send(int /*flags*/, bool showError) {
  if (program_.empty()) return false;
  HCURSOR former = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  pl::SpawnOptions options;
  options.program = program_;
  // By convention the first argument is the program's own name; the path that is run is in
  // options.program.
  options.args = {"xdg-email", "--subject", pl::ToUtf8(subject), "--body", pl::ToUtf8(noteText)};
  for (const CString& path : attachments_) {
    options.args.push_back("--attach");
    options.args.push_back(pl::ToUtf8(path));
  }
  for (const CString& address : recipients_) options.args.push_back(pl::ToUtf8(address));
  bool sent = false;
  {
    // The mail program's compose window stands for the program's own while
    // it is open: nothing else of the program takes input meanwhile.
    ModalWindowState modal;
    ::SetFocus(nullptr);
    modal.Enter(nullptr);
    if (HANDLE process = pl::SpawnProcess(options)) {
      ::WaitForSingleObject(process, INFINITE);
      DWORD code = 1;
      sent = ::GetExitCodeProcess(process, &code) && code == 0;
      ::CloseHandle(process);
    }
    modal.Leave(true);
  }
  // The box waits until the modal state has been left, because nothing of the program takes input
  // before that.
  if (!sent && showError) AfxMessageBox(LookupNumberedString(kFailedToSendMailBox), MB_OK | MB_ICONEXCLAMATION, 0);
  ::SetCursor(former);
  return sent;
}
