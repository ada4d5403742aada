// The review mail to the users a draft goes to, with the comment that goes
// with it; the mail program's compose window shows it to the sender first.
#pragma once

#include <set>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// 1 when the mail program took the mail; 0 after telling the user it
// could not (no mail program, or it failed).
int SendMailToRecipients(const std::set<CString>& userIds, const CString& subject, const CString& body);
// An empty comment reads as the console's no-comment text; site may be null.
void SendReviewMail(const std::set<CString>& userIds, const CString& comment, CSiteInfo* site, const CString& title);
