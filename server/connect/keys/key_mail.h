// Mail with a connection key attached, through the desktop's mail program,
// which the messaging layer above this one owns and installs.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// Someone a server key may be mailed to; only those flagged as users get it.
struct ConnectionKeyRecipient {
  bool isUser = false;
  CString email;
};

struct KeyMailNeighbours {
  // Whether a mail program can be started.
  bool (*mailAvailable)() = nullptr;
  // Opens the mail program's message with the file attached; false when
  // it could not be sent.
  bool (*sendWithAttachment)(const CString& subject, const CString& body, const std::vector<CString>& recipients,
                             const CString& attachmentPath) = nullptr;
  // A publishing server's service address as users read and type it;
  // without it the service address is shown.
  CString (*displayServerAddress)(const CString& serviceAddress) = nullptr;
  // The file put on the program's list of temporary files, removed when it
  // ends: the desktop's mail program may read an attachment after its
  // start has returned. Without it the file is deleted at once.
  void (*removeAtExit)(const CString& path) = nullptr;
};

KeyMailNeighbours& GetKeyMailNeighbours();
