// A site's picture taken into editing before an outside editor gets it, as
// the user is asked: the page-state machine checks it out for the page of
// the active window.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// True when the picture may be edited: it is new or a draft, or the user
// let it be checked out and the check-out succeeded.
bool CheckOutSiteImage(CorvelDoc* page, const CString& src);
// Working offline, the user is told that pictures are not edited then.
bool RefusesOfflineImageEdit();
