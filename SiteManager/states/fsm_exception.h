// The failure of a page-state event: why the event could not run or which
// step of its work failed. Catchers show message, which is the text of the
// key the thrower gave; the lock owner is filled when the failure is about
// someone else's lock. Thrown by value, caught by reference.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

enum FSMExceptionCode : int {
  kFSMNotAllowed = 0,      // the event is not allowed in the page's state
  kFSMNoEditRight = 1,     // no right to edit, or no site for a new page
  kFSMNoPublishRight = 3,  // no right to publish or send
  kFSMLockRefused = 4,     // someone else holds the lock
  kFSMNoEditPerms = 5,     // the edit check refused, or no folder for a new page
  kFSMStepFailed = 7,      // a step of an effect failed
  kFSMNoEditor = 10,       // no editor for the page's file type
  kFSMLockPreempted = 11,  // the lock taken at edit time was lost before publishing
  kFSMNoFile = 12,         // the address names no file
};

class FSMException {
 public:
  // An empty key leaves message empty.
  FSMException(int code, const CString& url, const CString& detail = CString(), const char16_t* messageKey = nullptr,
               CSiteInfo* site = nullptr, const CString& ownerName = CString(), const CString& ownerEmail = CString(),
               int value = 0);

  int code;
  CString url;
  CString detail;
  CString message;
  CSiteInfo* site;
  CString ownerName;
  CString ownerEmail;
  int value;
};
