// Reads a site definition or connection definition text into a site: only
// what the text names changes.
#include <cmath>
#include <cstdlib>
#include <string>

#include "SiteFTP/definitions/files/column_records.h"
#include "SiteFTP/definitions/files/site_markup_scanner.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "platform/base/strings/utf.h"

namespace {

// Any value but "false" sets the flag.
void NotFalse(const SiteMarkupTag& tag, const char16_t* name, bool& flag, bool exactCase = false) {
  // An absent attribute leaves the flag as it was, while an empty value turns it on. exactCase
  // goes to the attribute lookup; the value itself is compared in any case.
  if (const CString* value = tag.Attribute(name, exactCase)) flag = value->CompareNoCase(u"false") != 0;
}

// Only "true" sets the flag; an absent attribute clears it.
void TrueOnly(const SiteMarkupTag& tag, const char16_t* name, bool& flag) {
  const CString* value = tag.Attribute(name);
  flag = value && value->CompareNoCase(u"true") == 0;
}

// An absent attribute keeps the field, but one present with an empty value clears it.
void Take(const SiteMarkupTag& tag, const char16_t* name, CString& field) {
  if (const CString* value = tag.Attribute(name)) field = *value;
}

// Leading digits count, so "80px" stores 80, and text that is no number stores 0 rather than
// keeping the old value.
void TakeNumber(const SiteMarkupTag& tag, const char16_t* name, int& field) {
  if (const CString* value = tag.Attribute(name)) field = DecimalValue(*value);
}

// The field briefly holds the scrambled text, which is then turned into the plain value in place.
void TakeScrambled(const SiteMarkupTag& tag, const char16_t* name, CString& field) {
  if (const CString* value = tag.Attribute(name)) {
    field = *value;
    UnscrambleCredential(field);
  }
}

// Receives the scanner's callbacks and writes attributes straight into the site as the tags go by,
// so there is no undo if the text turns out to be incomplete. Opening tags that VisitElement does
// not treat itself go on to VisitEmptyTag, so most tags read the same whether or not they have
// content. With fromPeer set, just the connection, its names, the design notes switches and the
// group are taken.
class SiteXMLScanner final : public SiteMarkupScanner {
 public:
  SiteXMLScanner(CSiteInfo& site, bool fromPeer) : site_(site), access_(*site.m_pRemoteAccess), fromPeer_(fromPeer) {}

 private:
  bool VisitText(std::u16string_view text) override {
    // Appends, so the check text may arrive in several pieces.
    if (collecting_) site_.m_EncryptionCheck += text;
    return true;
  }

  bool VisitElement(const SiteMarkupTag& tag, bool leaving) override {
    // The next tag of whatever kind, closing ones included, ends the collecting, so just the text
    // directly after the encryption tag is gathered.
    collecting_ = false;
    if (leaving) return true;
    if (tag.NameIs(u"encryption")) {
      // Emptied first, so the text replaces an earlier check value instead of extending it.
      site_.m_EncryptionCheck.Empty();
      collecting_ = true;
    } else if (fromPeer_) {
      // Skips the two branches below, which hold settings that belong to this user.
      return VisitEmptyTag(tag);
    } else if (tag.NameIs(u"fileviewcolumns")) {
      NotFalse(tag, u"sharecolumns", site_.m_ShareColumns);
    } else if (tag.NameIs(u"cloaking")) {
      const CString* enabled = tag.Attribute(u"enabled");
      // The two defaults differ: without its attribute cloaking is on, while cloaking by pattern
      // is off.
      site_.m_CloakingEnabled = !(enabled && enabled->CompareNoCase(u"false") == 0);
      const CString* patterns = tag.Attribute(u"patterns");
      site_.m_CloakByPattern = patterns && patterns->CompareNoCase(u"true") == 0;
    } else {
      return VisitEmptyTag(tag);
    }
    return true;
  }

  bool VisitEmptyTag(const SiteMarkupTag& tag) override {
    collecting_ = false;
    if (tag.NameIs(u"version")) {
      ReadVersion(tag);
    } else if (tag.NameIs(u"localinfo")) {
      ReadLocalInfo(tag);
    } else if (tag.NameIs(u"remoteinfo")) {
      ReadRemoteInfo(tag);
    } else if (tag.NameIs(u"designnotes")) {
      NotFalse(tag, u"usedesignnotes", site_.m_UseMetafile);
      NotFalse(tag, u"sharedesignnotes", site_.m_UploadMetafile);
    } else if (tag.NameIs(u"groupinfo")) {
      Take(tag, u"name", site_.m_GroupName);
      TakeScrambled(tag, u"pw", site_.m_GroupPassword);
    } else if (fromPeer_) {
      // A peer's text is a connection: what it says about this user's own
      // folders, columns or cloaking is no business of the peer's.
      return true;
    } else if (tag.NameIs(u"column")) {
      AppendPersonalColumn(site_, tag);
    } else if (tag.NameIs(u"sitemap")) {
      Take(tag, u"homepage", site_.m_HomePage);
      NotFalse(tag, u"showdependentfiles", site_.m_ShowDependentFiles);
      NotFalse(tag, u"showpagetitles", site_.m_ShowPageTitles);
      NotFalse(tag, u"showhiddenfiles", site_.m_ShowHiddenFiles);
      TakeNumber(tag, u"pagesperrow", site_.m_PagesPerRow);
      TakeNumber(tag, u"columnwidth", site_.m_ColumnWidth);
    } else if (tag.NameIs(u"cloakedfolder")) {
      // Appends to what the site already lists; an attribute that is absent adds nothing.
      if (const CString* folder = tag.Attribute(u"folder")) site_.m_CloakedDirs.push_back(*folder);
    } else if (tag.NameIs(u"cloakedpattern")) {
      if (const CString* pattern = tag.Attribute(u"pattern")) site_.m_CloakedPatterns.push_back(*pattern);
    }
    return true;
  }

  // The minor number is scaled by the length of its text, so leading zeros count: major "3" with
  // minor "10" gives 3 + 10/100 = 3.1, and minor "05" gives 3 + 5/100 = 3.05. A missing major
  // counts as 1 and a missing minor as 0.
  void ReadVersion(const SiteMarkupTag& tag) {
    const CString* major = tag.Attribute(u"major");
    const CString* minor = tag.Attribute(u"minor");
    Take(tag, u"creator", site_.m_FileCreator);
    const double minorValue = minor ? DecimalValue(*minor) : 0;
    const int digits = minor ? minor->GetLength() : 0;
    site_.m_FileVersion = (major ? DecimalValue(*major) : 1) + minorValue / std::pow(10.0, digits);
  }

  void ReadLocalInfo(const SiteMarkupTag& tag) {
    Take(tag, u"sitename", site_.m_SiteName);
    Take(tag, u"httpaddress", site_.m_RootURL);
    // A peer's text names the server, never where this user keeps files.
    if (fromPeer_) return;
    Take(tag, u"localroot", site_.m_LocalDirectory);
    Take(tag, u"imagefolder", site_.m_ImageDirectory);
    Take(tag, u"spacerfilepath", site_.m_SpacerFilePath);
    NotFalse(tag, u"ftporrdsserver", site_.m_ServerConfiguration);
    NotFalse(tag, u"refreshlocal", site_.m_RefreshRemote);
    NotFalse(tag, u"autouploadfiles", site_.m_AutoUploadFiles);
    NotFalse(tag, u"cache", site_.m_UseCache);
    // The site's own settings are the only ones it has; "appserver" names
    // none.
  }

  void ReadRemoteInfo(const SiteMarkupTag& tag) {
    // Unlike the switches further down, these two are cleared when the text leaves them out.
    TrueOnly(tag, u"reqLoginPwd", access_.m_RequirePassword);
    TrueOnly(tag, u"useDefFilePerms", access_.m_UseDefaultPermissions);
    if (const CString* type = tag.Attribute(u"accesstype")) {
      struct Named {
        const char16_t* name;
        int type;
      };
      static constexpr Named kTypes[] = {{u"none", kAccessNone},
                                         {u"webdav", kAccessWebDAV},
                                         {u"ftp", kAccessFTP},
                                         {u"sftp", kAccessSFTP},
                                         {u"lan", kAccessLocalFolder}};
      // Names match in any case; one that is not in the table leaves the access type as it was.
      for (const Named& named : kTypes) {
        if (type->CompareNoCase(named.name) == 0) access_.m_AccessType = named.type;
      }
    }
    Take(tag, u"host", access_.m_Host);
    Take(tag, u"user", access_.m_User);
    Take(tag, u"remoteroot", access_.m_RemoteDirectory);
    // Without a password attribute both the password and the save flag stay as they are. With one,
    // the flag follows the decoded result, so an empty password also turns saving off.
    if (tag.Attribute(u"pw")) {
      TakeScrambled(tag, u"pw", access_.m_Password);
      access_.m_SavePassword = !access_.m_Password.IsEmpty();
    }
    Take(tag, u"scstype", access_.m_SourceControlSystem);
    NotFalse(tag, u"usefirewall", access_.m_UseFirewall);
    NotFalse(tag, u"usepasv", access_.m_PassiveFTP);
    NotFalse(tag, u"useSFTP", access_.m_UseSFTP);
    // The one switch here whose attribute name is looked up with exact case.
    NotFalse(tag, u"useftpoptimization", access_.m_FTPOptimization, true);
    NotFalse(tag, u"usealternaterename", access_.m_AlternateRename);
    NotFalse(tag, u"refreshremote", access_.m_RefreshLocal);
    NotFalse(tag, u"enablecheckin", access_.m_EnableCheckInOut);
    NotFalse(tag, u"checkoutwhenopen", access_.m_CheckOutOnOpen);
    Take(tag, u"fwhost", site_.m_FirewallHost);
    TakeNumber(tag, u"fwport", site_.m_FirewallPort);
    const CString* auth = tag.Attribute(u"davauth");
    // An absent attribute resets this to Basic, and the character set below to its default,
    // instead of keeping the site's earlier value.
    access_.m_DAVAuthenticationType = auth ? *auth : CString(u"Basic");
    const CString* characterSet = tag.Attribute(u"pathNameCharacterSet");
    access_.m_PathCharacterSet = characterSet ? *characterSet : CString(kDefaultPathCharacterSet);
    Take(tag, u"checkoutname", site_.m_UserAlias);
    Take(tag, u"fullname", site_.m_FullName);
    Take(tag, u"emailaddress", site_.m_EmailAddress);
    Take(tag, u"connectioninfo", access_.m_ConnectionURL);
  }

  CSiteInfo& site_;
  // Bound once to the object the site points to, so that object must not be replaced while a scan
  // is running.
  CRemoteAccess& access_;
  bool fromPeer_;
  bool collecting_ = false;
};

}  // namespace

void CSiteInfo::ReadSiteDefinition(const CString& text, bool fromPeer) {
  // Text without the closing tag, such as a file cut short, is refused before the scan, so it
  // changes nothing in the site.
  if (text.Find(u"</site>") < 0) return;
  SiteXMLScanner scanner(*this, fromPeer);
  scanner.Scan(text.View());
  // Filled in after the scan because the values they copy may come from the text. Only empty
  // fields are filled: with a remote directory of "/www", an empty m_SharedSiteRoot becomes "/www"
  // and one already set stays.
  if (m_HomePage.IsEmpty()) m_HomePage = m_RootURL;
  if (m_SharedSiteRoot.IsEmpty()) m_SharedSiteRoot = m_pRemoteAccess->m_RemoteDirectory;
  if (m_SharedFileRoot.IsEmpty()) m_SharedFileRoot = m_pRemoteAccess->m_RemoteDirectory;
}
