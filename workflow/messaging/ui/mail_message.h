// One mail handed to the desktop's mail program, whose compose window opens
// with the subject, text, recipients and attachments filled in. The mail
// program is "xdg-email", started without a shell: every text reaches it as
// one argument of its own, never inside a command line or a "mailto:"
// address built here.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// Whether a mail program can be started: "xdg-email" is on the PATH.
bool IsMAPIAvailable();

class MAPIMailMessage {
 public:
  static constexpr int kNoError = 0;
  static constexpr int kNoMailProgram = 1;
  static constexpr int kBadAttachment = 3;
  static constexpr int kBadRecipient = 4;
  static constexpr int kToRecipient = 1;
  static constexpr int kDialogFlag = 8;

  MAPIMailMessage();

  // False (and the error state) for a name IsPlainMailArgument refuses.
  bool AddRecipientOfClass(const CString& name, int recipientClass);
  bool AddRecipient(const CString& name) { return AddRecipientOfClass(name, kToRecipient); }
  // The display name is the mail program's business; only the path goes.
  bool AddAttachment(const CString& path, const CString& displayName);
  // Runs the mail program and waits for it; true when it reports success.
  // A failure shows the framework's failed-to-send box when showError.
  bool Send(int flags, bool showError);

  int ErrorState() const { return error_; }
  CString subject;
  CString noteText;

 private:
  std::vector<CString> recipients_;
  std::vector<CString> attachments_;
  std::string program_;
  int error_ = kNoError;
};
