// Which texts a failed step of the diagnostics battery writes for an error
// kind of the networking library: a key pair, or the generic line.
#pragma once

#include "platform/base/strings/cstring.h"

enum class DiagnoseStep {
  kLogin,
  kWorkingDir,
  kDirList,
  kMakeDir,
  kChangeDir,
  kPut,
  kState,
  kExistence,
  kRenameReg,
  kRenameSub,
  kRenamePa,
  kChmod,
};

// The suffix of the step's pair for the kind; null: generic.
const char16_t* DiagnosePairFor(DiagnoseStep step, int kind);
// report += the pair's report text (or the kind's line), errorText := the
// pair's message (or the unknown-failure message).
void AppendClassifiedFailure(DiagnoseStep step, int kind, CString& report, CString& errorText);
// A failure ending with a pair: both texts, then the transcript block.
void AppendPairFailure(const char16_t* pair, CString& report, CString& errorText, CString& transcript);
