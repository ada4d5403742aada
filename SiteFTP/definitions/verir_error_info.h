// The connection agent's failure number and user text for a networking
// library failure.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/verir_exception.h"

class CSiteInfo;

struct VerIRErrorInfo {
  // A cancel gives -1 without a text and sets g_TransferCancelled; every
  // other failure has a text.
  VerIRErrorInfo(const QVVerIR::VerIRException& failure, const CSiteInfo* site);

  int number = 999;
  CString text;
};
