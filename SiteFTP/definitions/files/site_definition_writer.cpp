// The two written forms of a site definition. Every value is escaped, so
// no name, host or folder can add attributes of its own. Passwords travel
// scrambled only in a site definition file the user asked to keep them in
// and inside an encrypted connection definition.
#include <string>
#include <vector>

#include "SiteFTP/definitions/files/xml_copies.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "foundation/crypto/digest_cipher.h"
#include "foundation/strings/number_text.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/xml_entities.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"

namespace {

const char16_t* TrueFalse(bool flag) { return flag ? u"TRUE" : u"FALSE"; }

// Escaped, and characters outside ASCII as named references, for readers
// that take the text in a narrow code page.
CString EscapedNamed(const CString& text) {
  // The order matters: XML escaping runs first, so the ampersands of the named references added
  // afterwards are not escaped in turn. The other way round, a reference would read back as its
  // own spelling and not as the character.
  CString out;
  EncodeEntitiesForCodePage(-1, XMLEscapedCopy(text), out, true, false);
  return out;
}

// Appends attributes to a text it holds by reference, so the string must outlive it. Calls can be
// mixed with direct appends to the same string, and everything lands in the order it was made.
class AttributeText {
 public:
  explicit AttributeText(CString& text) : text_(text) {}
  // Writes the value exactly as given. Text that comes from the site has to go through Escape or
  // be escaped beforehand, since a quote in it would end the attribute. The leading space is added
  // here, so an element's opening text needs none at its end.
  AttributeText& Add(const char16_t* name, const CString& value) {
    text_ += u" ";
    text_ += name;
    text_ += u"=\"";
    text_ += value;
    text_ += u"\"";
    return *this;
  }
  AttributeText& Escape(const char16_t* name, const CString& value) { return Add(name, XMLEscapedCopy(value)); }
  AttributeText& Flag(const char16_t* name, bool flag) { return Add(name, CString(TrueFalse(flag))); }
  AttributeText& Number(const char16_t* name, int value) { return Add(name, pl::Format(u"%d", value)); }

 private:
  CString& text_;
};

constexpr char16_t kLineEnd[] = u"\r\n";

// The scrambled form carries only 8-bit text; a password beyond it is left
// out of the file, and the user told.
void AddScrambled(AttributeText& attributes, const CString& password) {
  // A copy, because ScrambleCredential changes its argument in place and the site's password must
  // stay as it is.
  CString scrambled = password;
  if (ScrambleCredential(scrambled)) {
    attributes.Add(u"pw", scrambled);
  } else {
    // The box appears while the text is still being built; afterwards the writer carries on with
    // the next attribute, and the element just has no pw.
    LocalizedMessageBox(u"site/definesites/passwordNotExported", MB_OK | MB_ICONEXCLAMATION);
  }
}

}  // namespace

// Appends to the text and does not clear it. It writes no XML declaration, though an exported file
// starts with one, so that has to come from the caller. With omitPersonal set, the local paths,
// the home page, the user and password and the check-out details are left out, while the host and
// the remote folder stay.
void CSiteInfo::WriteSiteDefinition(CString& text, bool omitPersonal) const {
  const CRemoteAccess& access = *m_pRemoteAccess;
  AttributeText attributes(text);
  text += u"<site>";
  text += kLineEnd;

  text += u"<localinfo";
  attributes.Escape(u"sitename", m_SiteName).Flag(u"ftporrdsserver", m_ServerConfiguration);
  if (!omitPersonal) {
    attributes.Escape(u"localroot", m_LocalDirectory)
        .Escape(u"imagefolder", m_ImageDirectory)
        .Escape(u"spacerfilepath", m_SpacerFilePath);
  }
  // The names cross over: refreshlocal holds m_RefreshRemote, and refreshremote further down holds
  // m_RefreshLocal. The reader crosses them back, so both sides have to change together. The
  // curserver value records whether m_pRemoteAccess points to the site's own m_RemoteAccess or
  // elsewhere.
  attributes.Flag(u"refreshlocal", m_RefreshRemote)
      .Flag(u"autouploadfiles", m_AutoUploadFiles)
      .Flag(u"cache", m_UseCache)
      .Escape(u"httpaddress", m_RootURL)
      .Add(u"curserver", CString(m_pRemoteAccess == &m_RemoteAccess ? u"webserver" : u"appserver"));
  text += u" />";
  text += kLineEnd;

  // Together with the space from Add this gives two spaces before the first attribute, which the
  // byte-for-byte layout test expects.
  text += u"<remoteinfo ";
  attributes.Flag(u"reqLoginPwd", access.m_RequirePassword).Flag(u"useDefFilePerms", access.m_UseDefaultPermissions);
  // Shared by the server and local folder branches so that both write the same five attributes in
  // the same order.
  const auto personal = [&] {
    attributes.Escape(u"checkoutname", m_UserAlias)
        .Escape(u"fullname", m_FullName)
        .Escape(u"emailaddress", m_EmailAddress)
        .Flag(u"enablecheckin", access.m_EnableCheckInOut)
        .Flag(u"checkoutwhenopen", access.m_CheckOutOnOpen);
  };
  // An access type outside the five cases gets no accesstype, and its remoteinfo line keeps only
  // the two flags written above.
  switch (access.m_AccessType) {
    case kAccessFTP:
    case kAccessSFTP:
    case kAccessWebDAV:
      // SFTP and WebDAV sites name their access too, so that an import
      // reaches the same server.
      attributes
          .Add(u"accesstype", CString(access.m_AccessType == kAccessFTP    ? u"ftp"
                                      : access.m_AccessType == kAccessSFTP ? u"sftp"
                                                                           : u"webdav"))
          .Escape(u"host", access.m_Host)
          .Escape(u"remoteroot", access.m_RemoteDirectory);
      if (!omitPersonal) {
        attributes.Escape(u"user", access.m_User);
        // An empty password writes no attribute, so reading the file back leaves the password
        // empty.
        if (!access.m_Password.IsEmpty()) AddScrambled(attributes, access.m_Password);
        personal();
      }
      // All three server types get every one of these, unlike the connection form, which writes
      // usepasv for FTP alone and leaves the two transfer options out for WebDAV.
      attributes.Flag(u"usefirewall", access.m_UseFirewall)
          .Flag(u"usepasv", access.m_PassiveFTP)
          .Flag(u"useSFTP", access.m_UseSFTP)
          .Escape(u"davauth", access.m_DAVAuthenticationType)
          .Flag(u"useftpoptimization", access.m_FTPOptimization)
          .Flag(u"usealternaterename", access.m_AlternateRename)
          .Escape(u"pathNameCharacterSet", access.m_PathCharacterSet);
      break;
    case kAccessLocalFolder:
      attributes.Add(u"accesstype", CString(u"lan"))
          .Escape(u"remoteroot", access.m_RemoteDirectory)
          .Flag(u"refreshremote", access.m_RefreshLocal);
      if (!omitPersonal) personal();
      break;
    case kAccessNone: attributes.Add(u"accesstype", CString(u"none")); break;
    default: break;
  }
  text += u" />";
  text += kLineEnd;

  text += u"<designnotes";
  attributes.Flag(u"usedesignnotes", m_UseMetafile).Flag(u"sharedesignnotes", m_UploadMetafile);
  text += u" />";
  text += kLineEnd;

  text += u"<sitemap";
  if (!omitPersonal) attributes.Escape(u"homepage", m_HomePage);
  attributes.Number(u"pagesperrow", m_PagesPerRow)
      .Number(u"columnwidth", m_ColumnWidth)
      .Flag(u"showdependentfiles", m_ShowDependentFiles)
      .Flag(u"showpagetitles", m_ShowPageTitles)
      .Flag(u"showhiddenfiles", m_ShowHiddenFiles);
  text += u" />";
  text += kLineEnd;

  text += u"<fileviewcolumns";
  attributes.Flag(u"sharecolumns", m_ShareColumns);
  text += u">";
  text += kLineEnd;
  CString personalColumns, sharedColumns;
  bool hasShared = false;
  // Fills a personal and a shared list; only the personal lines go into this form.
  BuildColumnLists(personalColumns, sharedColumns, hasShared, false);
  text += personalColumns;
  text += u"</fileviewcolumns>";
  text += kLineEnd;

  text += u"<cloaking";
  attributes.Flag(u"enabled", m_CloakingEnabled).Flag(u"patterns", m_CloakByPattern);
  text += u">";
  text += kLineEnd;
  // Folders and patterns are written whatever the two flags say, so a site with cloaking switched
  // off keeps its lists.
  for (const CString& folder : m_CloakedDirs) {
    text += u"    <cloakedfolder";
    attributes.Escape(u"folder", folder);
    text += u" />";
    text += kLineEnd;
  }
  for (const CString& pattern : m_CloakedPatterns) {
    text += u"    <cloakedpattern";
    attributes.Escape(u"pattern", pattern);
    text += u" />";
    text += kLineEnd;
  }
  text += u"</cloaking>";
  text += kLineEnd;
  text += u"</site>";
  text += kLineEnd;
}

namespace {

// The three lines inside the encryption element. withSecrets adds the
// scrambled passwords, which only an encrypted definition may carry.
CString ConnectionInnerText(const CSiteInfo& site, bool encrypt, int nameEscaping, bool withSecrets) {
  const CRemoteAccess& access = *site.m_pRemoteAccess;
  CString text;
  AttributeText attributes(text);
  // Empty values are skipped, where the site file writes the same attributes empty. The
  // nameEscaping argument counts only in plain text: 1 gives XML escaping alone, any other value
  // adds named references.
  const auto name = [&](const char16_t* attribute, const CString& value) {
    if (value.IsEmpty()) return;
    attributes.Add(attribute, encrypt || nameEscaping == 1 ? XMLEscapedCopy(value) : EscapedNamed(value));
  };
  // The host and port follow only when the firewall is in use. The flag belongs to the connection,
  // but the address belongs to the site.
  const auto firewall = [&] {
    attributes.Flag(u"usefirewall", access.m_UseFirewall);
    if (access.m_UseFirewall) attributes.Escape(u"fwhost", site.m_FirewallHost).Number(u"fwport", site.m_FirewallPort);
  };
  // useDefFilePerms is written only when there is a password, even in the plain form, where the
  // password itself is held back. A plain definition of a site with a password therefore has the
  // flag but no pw.
  const auto password = [&] {
    if (access.m_Password.IsEmpty()) return;
    attributes.Flag(u"useDefFilePerms", access.m_UseDefaultPermissions);
    if (!withSecrets) return;
    AddScrambled(attributes, access.m_Password);
  };

  text += u"\t<remoteinfo";
  switch (access.m_AccessType) {
    case kAccessFTP:
    case kAccessSFTP:
    case kAccessWebDAV: {
      const bool dav = access.m_AccessType == kAccessWebDAV;
      attributes
          .Add(u"accesstype", CString(access.m_AccessType == kAccessFTP    ? u"ftp"
                                      : access.m_AccessType == kAccessSFTP ? u"sftp"
                                                                           : u"webdav"))
          .Escape(u"host", access.m_Host)
          .Escape(u"remoteroot", access.m_RemoteDirectory);
      // The user name does not follow nameEscaping: in plain text it gets named references even
      // when nameEscaping is 1.
      if (!access.m_User.IsEmpty())
        attributes.Add(u"user", encrypt ? XMLEscapedCopy(access.m_User) : EscapedNamed(access.m_User));
      attributes.Flag(u"reqLoginPwd", access.m_RequirePassword);
      password();
      name(u"checkoutname", site.m_UserAlias);
      name(u"fullname", site.m_FullName);
      name(u"emailaddress", site.m_EmailAddress);
      // Fixed at true whatever m_EnableCheckInOut holds, so a site read from this text has
      // check-in on.
      attributes.Flag(u"enablecheckin", true);
      firewall();
      if (access.m_AccessType == kAccessFTP) attributes.Flag(u"usepasv", access.m_PassiveFTP);
      if (!dav) {
        attributes.Flag(u"useftpoptimization", access.m_FTPOptimization)
            .Flag(u"usealternaterename", access.m_AlternateRename);
      }
      // When the attribute is absent the reader sets kDefaultPathCharacterSet, so an empty value
      // need not be written.
      if (!access.m_PathCharacterSet.IsEmpty()) attributes.Escape(u"pathNameCharacterSet", access.m_PathCharacterSet);
      break;
    }
    case kAccessLocalFolder:
      attributes.Add(u"accesstype", CString(u"lan")).Escape(u"remoteroot", access.m_RemoteDirectory);
      name(u"checkoutname", site.m_UserAlias);
      name(u"fullname", site.m_FullName);
      name(u"emailaddress", site.m_EmailAddress);
      attributes.Flag(u"enablecheckin", true);
      break;
    // kAccessNone ends up here, which gives a remoteinfo element with no attributes.
    default: break;
  }
  text += u" />";
  text += kLineEnd;
  text += u"\t<designnotes";
  attributes.Flag(u"usedesignnotes", true).Flag(u"sharedesignnotes", true);
  text += u" />";
  text += kLineEnd;
  text += u"\t<groupinfo";
  // Without a group name the element stays bare, and the group password is not written either.
  if (!site.m_GroupName.IsEmpty()) {
    attributes.Escape(u"name", site.m_GroupName);
    if (withSecrets && !site.m_GroupPassword.IsEmpty()) {
      AddScrambled(attributes, site.m_GroupPassword);
    }
  }
  text += u" />";
  text += kLineEnd;
  return text;
}

// The upper-case hexadecimal AES text of the inner text; false when the
// cipher fails.
bool EncryptInnerText(const CString& inner, const BYTE key[16], CString& hex) {
  // The cipher works on UTF-8 bytes, so whoever decrypts the text has to convert it back from
  // UTF-8.
  const std::string bytes = pl::ToUtf8(inner.View());
  std::vector<BYTE> sealed;
  const int length =
      AESEncryptBuffer(key, 16, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()), sealed);
  // A length of zero or less means failure. The hex text has not been touched by then, so the
  // caller can still write the plain form.
  if (length <= 0) return false;
  BytesToHex(length, sealed.data(), hex);
  return true;
}

}  // namespace

// Appends the whole document, declaration included. Both forms are alike outside the encryption
// element, so an importer can put the decrypted lines in place of the hexadecimal text and read
// the result as a plain definition. The site name and root address stay readable in either form.
// When encrypt is set, m_ExportKey has to hold the key before the call.
void CSiteInfo::WriteConnectionDefinition(CString& text, bool encrypt, int nameEscaping) const {
  AttributeText attributes(text);
  text += u"<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  text += kLineEnd;
  text += u"<site>";
  text += kLineEnd;
  text += u"<version";
  attributes.Add(u"creator", CString(u"Quillory")).Number(u"major", 3).Number(u"minor", 0);
  text += u" />";
  text += kLineEnd;
  text += u"<localinfo";
  attributes.Escape(u"sitename", m_SiteName).Escape(u"httpaddress", m_RootURL).Add(u"curserver", CString(u"webserver"));
  text += u" />";
  text += kLineEnd;
  text += u"<encryption>";
  CString hex;
  // The only call that asks for the passwords, and its result goes straight into the cipher, so
  // they reach the text in encrypted form only. The element then holds nothing but hexadecimal
  // digits, where the plain form starts with a tab and the remoteinfo tag.
  if (encrypt && EncryptInnerText(ConnectionInnerText(*this, true, nameEscaping, true), m_ExportKey, hex)) {
    text += hex;
  } else {
    // A failed cipher falls back to the plain form, which holds no password.
    text += ConnectionInnerText(*this, false, nameEscaping, false);
  }
  // In the plain form the inner text ends with a line end, so this tag stands on its own line; in
  // the encrypted form it follows the last digit directly, which keeps line ends out of the
  // hexadecimal text.
  text += u"</encryption>";
  text += kLineEnd;
  text += u"</site>";
  text += kLineEnd;
}
