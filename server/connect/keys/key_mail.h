// Mail with a connection key attached, through the desktop's mail program,
// which the messaging layer above this one owns and installs.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct KeyMailNeighbours {
  // Whether a mail program can be started.
  bool (*mailAvailable)() = nullptr;
  // Opens the mail program's message with the file attached; false when
  // it could not be sent.
  bool (*sendWithAttachment)(const CString& subject, const CString& body, const std::vector<CString>& recipients,
                             const CString& attachmentPath) = nullptr;
};

KeyMailNeighbours& GetKeyMailNeighbours();
