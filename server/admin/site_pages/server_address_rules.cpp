/*
 * Checks and reshapes server addresses for the site pages. Refusals and the plain-http question
 * are shown here as message boxes, so callers need only act on the result. The version query and
 * the browser are reached through replaceable functions, and each is skipped when none is set.
 */
#include "server/admin/site_pages/server_address_rules.h"

#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/admin_neighbours.h"

namespace {

constexpr int kShortestServerAddress = 8;
constexpr char16_t kKeyManagerPath[] = u"/ckm";
constexpr char16_t kNotificationPage[] = u"/events.cfm";

}  // namespace

bool NormalizeServerURL(const CString& typed, CString& base, CString& notificationAddress) {
  CString text = typed;
  text.Trim();
  if (text.GetLength() < kShortestServerAddress) {
    LocalizedMessageBox(u"siteadmin/qlserver/error/emptyurl", MB_OK | MB_ICONSTOP);
    return false;
  }
  const int pathLength = static_cast<int>(std::char_traits<char16_t>::length(kKeyManagerPath));
  if (text.Right(pathLength) == kKeyManagerPath) {
    text = text.Left(text.GetLength() - pathLength);
  } else if (text.Right(1) == u"/") {
    text = text.Left(text.GetLength() - 1);
  }
  base = text;
  notificationAddress = text.ReverseFind(u'.') > text.ReverseFind(u'/') ? text : text + kNotificationPage;
  return true;
}

CString MajorServerVersion(const CString& version) {
  int separator = version.Find(u'.');
  if (separator < 0) separator = version.Find(u',');
  // A separator at position 0 leaves no major part, so ".0" comes back whole; "10.2" gives "10".
  return separator > 0 ? version.Left(separator) : version;
}

bool CheckServerVersion(const CString& keyManagerAddress) {
  const auto ask = GetAdminNeighbours().serverVersion;
  const CString version = ask ? ask(keyManagerAddress) : CString();
  if (version.IsEmpty() || MajorServerVersion(version) != u"0") return true;
  LocalizedMessageBox(u"AdminServer/login/QHS is outofdate", MB_OK);
  return false;
}

bool MaySendConnectionTo(const CString& serverAddress) {
  if (serverAddress.Left(8).CompareNoCase(u"https://") == 0) return true;
  // No is the default button, so pressing Enter by habit does not send the login.
  return LocalizedMessageBox(u"siteadmin/qlserver/ckm/plain http", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) ==
         IDYES;
}

bool IsWebAddress(const CString& address) {
  return address.Left(7).CompareNoCase(u"http://") == 0 || address.Left(8).CompareNoCase(u"https://") == 0;
}

void OpenWebAddressOutside(const CString& address) {
  if (!IsWebAddress(address)) return;
  if (const auto open = GetAdminNeighbours().openInBrowser) open(address);
}
