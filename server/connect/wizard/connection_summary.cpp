/*
 * Produces the texts that describe a connection: a summary of several lines, address lines
 * shortened to a given width, and the host key hash. The summary is driven by a table that maps
 * each access type to its text keys. Both shortening functions use AddressPathStart to split an
 * address, so that scheme and host stay whole and only the path loses characters.
 */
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

// A null server key marks a kind without host or login; FormatConnectionSummary then writes the
// folder line and stops.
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
  // An access type that is not in the table gives an empty summary.
  if (!texts) return summary;
  CString name;
  AddLine(summary, u"sitesetup/wizard/summary/protocol", GetLocalizedString(name, texts->name));
  if (!texts->server) {
    CString folder = access.m_RemoteDirectory;
    // The folder is shown in Windows form, so "//server/share" appears as "\\server\share".
    folder.Replace(u"/", u"\\");
    AddLine(summary, u"sitesetup/wizard/summary/lan", folder);
    return summary;
  }
  AddLine(summary, texts->server, access.m_Host);
  if (!access.m_RemoteDirectory.IsEmpty() && access.m_RemoteDirectory != u"/")
    AddLine(summary, u"sitesetup/wizard/summary/ftppath", access.m_RemoteDirectory);
  // The login lines need both a user and a password, and this holds even when they would only say
  // that the login is left out.
  if (access.m_User.IsEmpty() || access.m_Password.IsEmpty()) return summary;
  CString leftOut;
  if (loginLeftOut) GetLocalizedString(leftOut, u"siteexport/ftploginpw/notincluded");
  AddLine(summary, texts->login, loginLeftOut ? leftOut : access.m_User);
  // The password itself is never written: it appears as one asterisk per character, or as the
  // left-out text.
  if (showPassword)
    AddLine(summary, texts->password,
            loginLeftOut ? leftOut : CString(std::u16string(access.m_Password.GetLength(), u'*')));
  return summary;
}

namespace {

// Where an address's path begins: after the first "/" that follows "://";
// -1 when it has no path.
int AddressPathStart(const CString& address) {
  const int scheme = address.Find(u"://");
  const int cut = address.Find(u'/', scheme < 0 ? 0 : scheme + 3);
  return cut < 0 || cut + 1 >= address.GetLength() ? -1 : cut + 1;
}

}  // namespace

CString FitAddressLine(const ITextMeasure& measure, const char16_t* key, const CString& address, int width) {
  CString line;
  FormatLocalizedString(line, key, address);
  if (measure.TextWidth(line.View()) <= width) return line;
  const int cut = AddressPathStart(address);
  // With no path there is nothing to shorten, and the line is returned although it is too wide.
  if (cut < 0) return line;
  const CString first = address.Left(cut);
  CString rest = address.Mid(cut);
  CString firstLine;
  FormatLocalizedString(firstLine, key, first);
  // The path gets only the width left over by the localized text with the scheme and host in it.
  EllipsizeTextToWidth(measure, rest, width - measure.TextWidth(firstLine.View()), true);
  return FormatLocalizedString(line, key, first + rest);
}

CString FitAddressInMiddle(const ITextMeasure& measure, const CString& address, int width) {
  const int cut = AddressPathStart(address);
  if (measure.TextWidth(address.View()) <= width || cut < 0) return address;
  const CString first = address.Left(cut);
  const CString rest = address.Mid(cut);
  // Drops one more character per round and keeps both ends, the front getting the odd one. For the
  // path "abcdef", kept = 5 gives "abc...ef" and kept = 4 gives "ab...ef".
  for (int kept = rest.GetLength() - 1; kept > 0; --kept) {
    const CString shortened = first + rest.Left(kept - kept / 2) + u"..." + rest.Right(kept / 2);
    if (measure.TextWidth(shortened.View()) <= width) return shortened;
  }
  // The last resort is not measured and may still be wider than asked.
  return first + u"...";
}

CString GetHostKeyHash(CSiteInfo& site) {
  if (site.m_RemoteAccess.m_AccessType != kAccessSFTP) return CString();
  std::string hash;
  try {
    QVVerIR::NetChannel* channel = site.GetChannel(false);
    if (!channel) return CString();
    // Goes through all options without stopping, so if the name occurred twice, the later value
    // would count.
    for (const auto& [name, value] : channel->getOptions())
      if (name == "connected_hostkey_hash") hash = value;
  } catch (const QVVerIR::VerIRException&) {
    // No connection, no key to show.
  }
  return CString(pl::FromUtf8(hash));
}
