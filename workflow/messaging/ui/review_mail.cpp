/*
 * Composes the review mail from localized subject and body templates and passes it to the
 * desktop's mail program: SendReviewMail prepares the texts, and SendMailToRecipients addresses
 * the message, sends it and shows failures in a message box.
 */
#include "workflow/messaging/ui/review_mail.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "workflow/messaging/ui/mail_message.h"

int SendMailToRecipients(const std::set<CString>& userIds, const CString& subject, const CString& body) {
  CString appTitle;
  GetLocalizedString(appTitle, u"app/title");
  MAPIMailMessage message;
  if (!IsMAPIAvailable()) {
    LocalizedMessageBoxFormat(u"workspace/error/email client not found", MB_OK, appTitle);
    return 0;
  }
  message.subject = subject;
  message.noteText = body;
  // The set holds each user once and in sorted order, so the recipients are added in that order.
  for (const CString& userId : userIds) message.AddRecipient(userId);
  const bool sent = message.Send(MAPIMailMessage::kDialogFlag, true);
  if (!sent) LocalizedMessageBoxFormat(u"workspace/error/no email client", MB_OK, appTitle);
  return sent ? 1 : 0;
}

void SendReviewMail(const std::set<CString>& userIds, const CString& comment, CSiteInfo* site, const CString& title) {
  CString siteAddress;
  if (site) {
    const int slashes = site->m_RootURL.Find(u"//");
    siteAddress = slashes < 0 ? site->m_RootURL : site->m_RootURL.Mid(slashes + 2);
  }
  CString text = comment;
  if (text.IsEmpty()) GetLocalizedString(text, u"czWorkflow/workflow console/last comment/no comment");
  CString subject, body;
  FormatLocalizedString(subject, u"czWorkflow/email/subject", title);
  FormatLocalizedString(body, u"czWorkflow/email/body", title, siteAddress, text);
  SendMailToRecipients(userIds, subject, body);
}
