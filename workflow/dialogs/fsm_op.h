// The workflow's steps that change a page's file state or the site's files
// run as small operation objects through one runner, which turns the
// failures of the page-state machine, the site manager and file access into
// one message box, lets the user retry, and answers one result code.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Built on the caller's stack and destroyed by it after RunFSMOp; Run
// reports failure only by throwing and is run again whole on Retry.
class FSMOp {
 public:
  virtual void Run() = 0;

 protected:
  ~FSMOp() = default;
};

// An operation on one dependent file of a page: the caller's record of the
// file (its address), the page context passed through, and the caller's
// string that receives the address the file gets in the site.
class FSMOpWithTwoArgs : public FSMOp {
 public:
  FSMOpWithTwoArgs(const CString& first, const CString& second, CString* result)
      : first(first), second(second), result(result) {}

  CString first;
  CString second;
  CString* result;

 protected:
  ~FSMOpWithTwoArgs() = default;
};

// Ends a step as cancelled; the runner reports nothing for it.
class FSMOpCancelException {};

// The error box flags the workflow passes: steps that can't be retried and
// steps that can.
inline constexpr UINT kFSMOpBoxOK = 0x10;
inline constexpr UINT kFSMOpBoxRetry = 0x15;
// Set in the flags: the box is owned by the modal owner while a modal state
// is active.
inline constexpr UINT kFSMOpBoxModalOwner = 0x10000;

inline constexpr int kFSMOpSucceeded = 0;
inline constexpr int kFSMOpFailed = 1;
inline constexpr int kFSMOpCancelled = 2;

// 0 when Run returned; 2 when cancelled (the cancel exception or the box's
// Cancel); 1 when a cancelled site operation ended it without a box or an
// OK-only box was closed; otherwise the button pressed.
int RunFSMOp(FSMOp& op, UINT boxFlags);
