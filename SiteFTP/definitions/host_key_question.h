// Whether the user trusts an SSH server's key: asked when a server shows a
// key the program has not recorded for it, or one other than recorded. The
// program asks with the key dialog; tests answer in its place.
#pragma once

#include "platform/base/strings/cstring.h"

struct HostKeyQuestion {
  CString siteName;
  CString host;
  // "SHA256:" and the key's fingerprint.
  CString fingerprint;
  // The server had another key before.
  bool changed = false;
};

using HostKeyAsker = bool (*)(const HostKeyQuestion& question);
// Null goes back to the key dialog.
void SetHostKeyAsker(HostKeyAsker asker);
bool AskToTrustHostKey(const HostKeyQuestion& question);
