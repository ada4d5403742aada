/*
 * Finds the address of the server that manages a site, wraps it in a server key and writes, saves
 * or mails that key. The address is looked up afresh in the server list for each key. The save
 * dialog, the failure message and the mail callbacks are shared with the site keys.
 */
#include "server/connect/keys/server_key_export.h"

#include "SiteFTP/definitions/files/whole_file.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "server/connect/keys/connection_key_names.h"
#include "server/connect/keys/key_export.h"
#include "server/connect/keys/key_mail.h"
#include "server/connect/keys/server_keys.h"
#include "server/connect/sites/site_list_servers.h"

CString PublishingServerAddress(const CSiteInfo& site) {
  SiteListServers* servers = GetSiteListServers();
  // Both a missing server list and a site without a publishing server end in null here, and so in
  // an empty address.
  SiteListServer* server =
      servers && site.UsesPublishingServer() ? servers->FindServerById(site.m_AdminServerId) : nullptr;
  return server ? server->GetAddress() : CString();
}

CString WriteServerKeyFile(const CString& wantedPath, const CSiteInfo& site) {
  const CString key = BuildServerKeyText(PublishingServerAddress(site));
  CString path = wantedPath;
  if (path.IsEmpty()) {
    path = site.m_LocalDirectory;
    if (path.Right(1) != u"\\") path += u"\\";
    path += MakeConnectionKeyFileName(site, false);
  }
  WriteWholeFile(path, pl::ToUtf8(key.View()));
  return path;
}

bool SaveServerKey(const CSiteInfo& site, CWnd* owner) {
  const CString path = AskKeyFileName(site, false, owner);
  if (path.IsEmpty()) return false;
  if (WriteWholeFile(path, pl::ToUtf8(BuildServerKeyText(PublishingServerAddress(site)).View()))) return true;
  ReportUnwritableFile(path);
  return false;
}

bool SendServerKeyMail(const CSiteInfo& site, const std::vector<ConnectionKeyRecipient>& recipients) {
  const KeyMailNeighbours& mail = GetKeyMailNeighbours();
  if (!mail.mailAvailable || !mail.mailAvailable()) {
    ShowKeyMailFailure(u"workspace/error/email client not found", u"sitesetup/sendstc/error");
    return false;
  }
  CString subject;
  FormatLocalizedString(subject, u"sitesetup/adduser/sendemail/subject", site.m_SiteName);
  // The mail's text may show a friendlier form of the address; the attached key is built from the
  // service address itself.
  CString address = PublishingServerAddress(site);
  if (mail.displayServerAddress) address = mail.displayServerAddress(address);
  CString body;
  FormatLocalizedString(body, u"sitesetup/adduser/sendemail/body", address);
  // Unlike a mailed site key, this file is neither deleted nor listed for removal afterwards.
  const CString path = WriteServerKeyFile(CString(), site);
  std::vector<CString> addresses;
  // With nobody flagged as a user the list stays empty and the mail is still opened.
  for (const ConnectionKeyRecipient& recipient : recipients)
    if (recipient.isUser) addresses.push_back(recipient.email);
  const bool sent = mail.sendWithAttachment && mail.sendWithAttachment(subject, body, addresses, path);
  if (!sent) ShowKeyMailFailure(u"workspace/error/no email client", u"sitesetup/sendstc/error");
  return sent;
}
