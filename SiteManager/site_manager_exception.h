// The failure of the site manager and of a site's locations. Callers branch
// on code (3 means the item is absent, 2 that the user cancelled) and show
// message, which is already the user-interface text.
#pragma once

#include "SiteManager/net_operation_status.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;

enum SiteManagerCode : int {
  kSMGenericFailure = 1,
  kSMCancelled = 2,
  kSMNotFound = 3,
  kSMRefused = 4,
  kSMNoSpace = 5,
  kSMBadName = 6,
  kSMOutOfMemory = 7,
  kSMTransferFailed = 8,
  kSMUnknownHost = 10,
  kSMNoConnection = 11,
  kSMConnectionFailed = 12,
  kSMLoginFailed = 13,
  kSMServerNotResponding = 14,
  kSMServerError = 16,
  kSMConnectionError = 17,
  kSMSiteNotAvailable = 18,
};

enum SiteManagerOperation : int {
  kSMOpListRollbacks = 1,
  kSMOpUnspecified = 2,
  kSMOpTransferFile = 3,
  kSMOpMoveOrCopy = 4,
  kSMOpLock = 5,
  kSMOpDelete = 7,
  kSMOpQuery = 8,
  kSMOpMakeFolders = 9,
  kSMOpGetChannel = 10,
  kSMOpListFolder = 13,
};

enum LocationKind : int { kLocationNone = 0, kLocationLive = 1, kLocationLocal = 2 };

class CZSiteManagerException {
 public:
  // "unknown error", operation 2, code 1.
  CZSiteManagerException();
  CZSiteManagerException(const CString& message, int operation, int code, int locationKind, const CString& address,
                         const CString& sourceModule, int line);
  CZSiteManagerException(const CZSiteManagerException&) = default;
  CZSiteManagerException& operator=(const CZSiteManagerException&) = default;

  // From a library failure: its error number chooses code and text; a
  // non-empty message replaces that text. The message is shown as given,
  // never used as a format, so a server's words stay words.
  static CZSiteManagerException FromVerIR(const NetOperationStatus& status, const CString& message, int operation,
                                          int locationKind, const CString& address, const CSiteInfo* site,
                                          const CString& sourceModule, int line);

  CString message;
  int operation = kSMOpUnspecified;
  int code = kSMGenericFailure;
  int locationKind = kLocationNone;
  CString address;
  const CSiteInfo* site = nullptr;
  CString sourceModule;
  int line = -1;
};
