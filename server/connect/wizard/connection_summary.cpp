#include "server/connect/wizard/connection_summary.h"

#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/menu_text.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/verir_exception.h"

namespace {

struct KindTexts {
  int kind;
  const char16_t* name;
  const char16_t* server;
  const char16_t* login;
  const char16_t* password;
};

constexpr KindTexts kKinds[] = {
    {kAccessFTP, u"sitesetup/protocol/ftp", u"sitesetup/wizard/summary/ftpserver", u"sitesetup/wizard/summary/ftplogin",
     u"sitesetup/wizard/summary/ftppassword"},
    {kAccessLocalFolder, u"sitesetup/protocol/lan", nullptr, nullptr, nullptr},
    {kAccessSFTP, u"sitesetup/protocol/sftp", u"sitesetup/wizard/summary/ftpserver",
     u"sitesetup/wizard/summary/sftplogin", u"sitesetup/wizard/summary/sftppassword"},
    {kAccessWebDAV, u"sitesetup/protocol/webdav", u"sitesetup/wizard/summary/webdavsite",
     u"sitesetup/wizard/summary/webdavlogin", u"sitesetup/wizard/summary/webdavpassword"},
};

void AddLine(CString& summary, const char16_t* key, const CString& value) {
  CString line;
  FormatLocalizedString(line, key, value);
  if (!summary.IsEmpty()) summary += u"\n";
  summary += line;
}

}  // namespace

CString FormatConnectionSummary(const CSiteInfo& site, bool showPassword, bool loginLeftOut) {
  const CRemoteAccess& access = site.m_RemoteAccess;
  const KindTexts* texts = nullptr;
  for (const KindTexts& kind : kKinds)
    if (kind.kind == access.m_AccessType) texts = &kind;
  CString summary;
  if (!texts) return summary;
  CString name;
  AddLine(summary, u"sitesetup/wizard/summary/protocol", GetLocalizedString(name, texts->name));
  if (!texts->server) {
    CString folder = access.m_RemoteDirectory;
    folder.Replace(u"/", u"\\");
    AddLine(summary, u"sitesetup/wizard/summary/lan", folder);
    return summary;
  }
  AddLine(summary, texts->server, access.m_Host);
  if (!access.m_RemoteDirectory.IsEmpty() && access.m_RemoteDirectory != u"/")
    AddLine(summary, u"sitesetup/wizard/summary/ftppath", access.m_RemoteDirectory);
  if (access.m_User.IsEmpty() || access.m_Password.IsEmpty()) return summary;
  CString leftOut;
  if (loginLeftOut) GetLocalizedString(leftOut, u"siteexport/ftploginpw/notincluded");
  AddLine(summary, texts->login, loginLeftOut ? leftOut : access.m_User);
  if (showPassword)
    AddLine(summary, texts->password,
            loginLeftOut ? leftOut : CString(std::u16string(access.m_Password.GetLength(), u'*')));
  return summary;
}

CString FitAddressLine(const ITextMeasure& measure, const char16_t* key, const CString& address, int width) {
  CString line;
  FormatLocalizedString(line, key, address);
  if (measure.TextWidth(line.View()) <= width) return line;
  const int scheme = address.Find(u"://");
  const int cut = address.Find(u'/', scheme < 0 ? 0 : scheme + 3);
  if (cut < 0 || cut + 1 >= address.GetLength()) return line;
  const CString first = address.Left(cut + 1);
  CString rest = address.Mid(cut + 1);
  CString firstLine;
  FormatLocalizedString(firstLine, key, first);
  EllipsizeTextToWidth(measure, rest, width - measure.TextWidth(firstLine.View()), true);
  return FormatLocalizedString(line, key, first + rest);
}

CString GetHostKeyHash(CSiteInfo& site) {
  if (site.m_RemoteAccess.m_AccessType != kAccessSFTP) return CString();
  std::string hash;
  try {
    QVVerIR::NetChannel* channel = site.GetChannel(false);
    if (!channel) return CString();
    for (const auto& [name, value] : channel->getOptions())
      if (name == "connected_hostkey_hash") hash = value;
  } catch (const QVVerIR::VerIRException&) {
    // No connection, no key to show.
  }
  return CString(pl::FromUtf8(hash));
}
