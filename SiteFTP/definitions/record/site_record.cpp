/*
 * Moves one site's settings between its section of the settings store and a CSiteInfo object.
 * Loading reads values by name with defaults, turns older forms into current ones, and reads the
 * connection record before the notification values, because the way those are opened depends on
 * the remote-access flags. Saving deletes the section and writes it again inside a batch, so a
 * value left out of the save is lost from the record. The two directions are tied together by the
 * value names and index formats alone, and a name changed in one must be changed in the other.
 */
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "SiteFTP/definitions/startup_password.h"
#include "engine/model/documents/document_types.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/hive.h"

namespace {

// The names the notification values are sealed under.
constexpr char16_t kNotificationUser[] = u"ServerNotificationUsername";
// These constants are also the value names inside the record, so renaming one means values already
// stored are no longer found.
constexpr char16_t kNotificationPassword[] = u"ServerNotificationPassword";
constexpr char16_t kNotificationAddress[] = u"ServerNotificationAuthForURI";
constexpr char16_t kGroupPassword[] = u"Group Password";
// An address value holding this text is read like an empty one.
constexpr char16_t kNoAddress[] = u"unknown:";

// Reads and writes one section of the record.
class RecordSection {
 public:
  explicit RecordSection(CString name) : name_(std::move(name)) {}
  // The tail is appended as it stands, so it must bring its own backslash: "Sites\-Site0" with
  // "\Reviewers" gives "Sites\-Site0\Reviewers".
  RecordSection Sub(const CString& tail) const { return RecordSection(name_ + tail); }
  const CString& Name() const { return name_; }

  CString Text(const char16_t* value, const char16_t* defaultText = u"") const {
    CString out;
    GetSiteProfileString(out, name_, value, defaultText);
    return out;
  }
  int Number(const char16_t* value, int defaultNumber) const { return GetSiteProfileInt(name_, value, defaultNumber); }
  // A nonzero number reads as true, so a stored 2 is true and goes back as 1 on the next save.
  bool Flag(const char16_t* value, bool defaultFlag) const { return Number(value, defaultFlag ? 1 : 0) != 0; }
  // count texts named by the format and their index.
  void Texts(const char16_t* format, int count, std::vector<CString>& out, bool skipEmpty) const {
    // Appends to out without clearing it. Indexes start at 0, and a count of zero or less adds
    // nothing.
    for (int i = 0; i < count; ++i) {
      const CString text = Text(pl::Format(format, i).GetString());
      // With skipEmpty false, a missing or empty entry still takes its place, so the list has
      // exactly count items.
      if (!skipEmpty || !text.IsEmpty()) out.push_back(text);
    }
  }

  void Write(const char16_t* value, const CString& text) const { WriteSiteProfileString(name_, value, text); }
  void Write(const char16_t* value, int number) const { WriteSiteProfileInt(name_, value, number); }
  // A bare u"" literal passed as the value would convert to bool and land here, not in the CString
  // overload, so texts must be passed as CString. A size_t would be ambiguous between int and
  // bool, hence the casts of sizes at the calls.
  void Write(const char16_t* value, bool flag) const { WriteSiteProfileInt(name_, value, flag ? 1 : 0); }
  void WriteTexts(const char16_t* format, const std::vector<CString>& texts) const {
    // Writes no count and removes no higher indexes. The caller stores the count, and entries left
    // from a longer list go away because the save deletes the section first.
    for (size_t i = 0; i < texts.size(); ++i) Write(pl::Format(format, static_cast<int>(i)).GetString(), texts[i]);
  }
  // A list subsection: "Total" and one text per item.
  void ReadList(const char16_t* format, std::vector<CString>& out) const {
    // Skipping empty entries closes the gaps: a Total of 3 with an empty second entry gives two
    // items, and the next save writes a Total of 2 with indexes 0 and 1.
    Texts(format, Number(u"Total", 0), out, true);
  }
  void WriteList(const char16_t* format, const std::vector<CString>& texts) const {
    Write(u"Total", static_cast<int>(texts.size()));
    WriteTexts(format, texts);
  }
  // A null value name removes the section together with its subsections, which is how the save
  // gets rid of nodes and lists that have become shorter.
  void Delete() const { WriteSiteProfileString(name_, nullptr, CString()); }

 private:
  CString name_;
};

// The server model an older record names, in this version's terms.
CString MigratedServerModel(const CString& stored, const CString& scripting, int& objectsVersion) {
  // The model name comes from the document types loaded at run time. If the type is not found the
  // result is empty, so the site ends up with no server model, not with the old name.
  auto modelOf = [](const char16_t* type) {
    const BlankDocumentProfile* profile = FindDocumentType(CString(type));
    return profile ? profile->serverModelName : CString();
  };
  if (stored == u"ASP  2.0") {
    // Both ASP types must be known before the scripting language is looked at; if either is
    // missing the model becomes empty.
    if (!FindDocumentType(CString(u"ASP-JS")) || !FindDocumentType(CString(u"ASP-VB"))) return CString();
    // The comparison ignores case, so "JAVASCRIPT" selects ASP-JS. Another language, such as
    // "Perl", leaves the stored name unchanged.
    if (scripting.CompareNoCase(u"Javascript") == 0) return modelOf(u"ASP-JS");
    if (scripting.CompareNoCase(u"VBscript") == 0) return modelOf(u"ASP-VB");
    return stored;
  }
  if (stored == u"JSP  1.0") return modelOf(u"JSP");
  if (stored == u"Brimstack 4.0") {
    const CString model = modelOf(u"Brimstack");
    // Overrides the version read from the record, but not when the type is unknown.
    if (!model.IsEmpty()) objectsVersion = 2;
    return model;
  }
  return stored;
}

// A value kept for the user alone: a seal is opened; an older plain or
// scrambled value is taken as it stands (scrambled ones unscrambled), and
// the next save seals it.
CString OpenedForUser(const CString& stored, const char16_t* name, bool scrambled) {
  // The name must be the one the value was sealed with on save.
  if (IsSealedForUser(stored)) return OpenSealed(stored, name);
  CString plain = stored;
  // The text itself is not tested for scrambling; the caller has to know which form older records
  // used for this value.
  if (scrambled) UnscrambleCredential(plain);
  return plain;
}

// Gives an empty URI for a missing address, which the save then recognises with IsEmpty.
QVVerIR::URI ParsedAddress(const CString& text) {
  if (text.IsEmpty() || text == kNoAddress) return QVVerIR::URI();
  return QVVerIR::URI(pl::ToUtf8(text));
}

}  // namespace

// Expects a newly built object: the lists, nodes and columns are appended to what is already
// there, so a second load into the same object would double them.
void CSiteInfo::LoadFromRegistry(int siteIndex, const CString& folder) {
  // The fields keep the values they had before the call.
  if (IsAdministrationLaunch()) return;
  pl::UserSettingsBatch batch;
  // Folder "Sites" with index 0 names the section "Sites\-Site0".
  const RecordSection site(SiteProfileSection(folder, siteIndex));
  m_SiteName = site.Text(u"Site Name");
  m_LocalDirectory = site.Text(u"Local Directory");
  m_ImageDirectory = site.Text(u"Image Directory");
  m_UserAlias = site.Text(u"User Alias");
  m_FullName = site.Text(u"Full Name");
  m_EmailAddress = site.Text(u"Email Address");
  m_RefreshRemote = site.Flag(u"Refresh Remote", true);
  m_RootURL = site.Text(u"Root URL");
  m_HomePage = site.Text(u"Home Page");
  m_RootSource = site.Text(u"Root Source");
  m_RootDest = site.Text(u"Root Dest");
  // This count is kept beside the list and is what the save writes, so code that changes
  // m_RootParents must change the count as well, or the next load reads too few or too many
  // parents.
  m_RootParentCount = site.Number(u"Root Number of Parents", 0);
  site.Texts(u"Root Parent%d", m_RootParentCount, m_RootParents, false);
  m_ShowDependentFiles = site.Flag(u"Show Dependent Files", false);
  m_ShowHiddenFiles = site.Flag(u"Show Hidden Files", false);
  m_ShowPageTitles = site.Flag(u"Show Page Titles", true);
  m_PagesPerRow = site.Number(u"Pages Per Row", 200);
  m_ColumnWidth = site.Number(u"Column Width", 125);
  m_UseCache = site.Flag(u"Use Cache", true);
  m_ZoomLevel = site.Number(u"Zoom Level", 8);
  m_UseMetafile = site.Flag(u"Use Metafile", true);
  m_UploadMetafile = site.Flag(u"Upload Metafile", true);
  m_AutoUploadFiles = site.Flag(u"Auto Upload Files", false);
  m_ServerModel = site.Text(u"Server Model");
  // Needed just for the server model migration below, so it stays local and is not written back.
  const CString scripting = site.Text(u"Server Scripting");
  m_DefaultDocumentType = site.Text(u"Default Document Type");
  m_WizardSiteType = site.Number(u"Wizard Site Type", 4);
  m_ServerObjectsVersion = site.Number(u"Server Objects Version", 1);
  // Versions other than 0 and 1 count as 2: a stored 5 becomes 2, and so does a negative number.
  if (m_ServerObjectsVersion != 0 && m_ServerObjectsVersion != 1) m_ServerObjectsVersion = 2;
  m_URLPrefix = site.Text(u"URL Prefix");
  m_URLPrefixTestResult = site.Number(u"URL Prefix Test Result", 0);
  m_RDSLoginTestResult = site.Number(u"RDS Login Test Result", 0);
  m_BQDSNListTestResult = site.Number(u"BQ DSN List Test Result", 0);
  m_ShareColumns = site.Flag(u"Share Columns", true);
  // Runs after the version has been read and limited, because the migration may set it to 2 and a
  // later read would undo that.
  m_ServerModel = MigratedServerModel(m_ServerModel, scripting, m_ServerObjectsVersion);
  // Uploading the metafile makes no sense without one, so a stored pair of 0 and 1 loads as false
  // for both.
  if (!m_UseMetafile) m_UploadMetafile = false;

  // The remote-access values and the connection state, which may lock the
  // site until the start-up password is given.
  LoadConnectionRecord(siteIndex, folder);

  // Under the start-up password an encrypted value opens only with the one
  // accepted in this run and otherwise stays as read; a sealed or older
  // plain value opens whatever the flag, and the next save protects it.
  const bool underStartUp = m_RemoteAccess.m_RequirePassword;
  // Null when no start-up password has been accepted in this run; encrypted values then stay
  // encrypted in memory.
  const CString* startUp = underStartUp ? AcceptedStartUpPassword() : nullptr;
  auto opened = [&](const char16_t* name, bool scrambled) {
    const CString stored = site.Text(name);
    // Under the start-up password an older value is taken as plain even where the caller says
    // scrambled, since unscrambling a plain text would spoil it.
    if (!underStartUp || !IsStartUpPasswordForm(stored)) return OpenedForUser(stored, name, scrambled && !underStartUp);
    CString plain = stored;
    // Works in place and its result is not checked here. Whether the value opened is told later
    // from its form, with IsStartUpPasswordForm.
    if (startUp) OpenWithPassword(plain, *startUp);
    return plain;
  };
  m_NotificationUser = opened(kNotificationUser, false);
  m_NotificationPassword = opened(kNotificationPassword, true);
  const CString notificationAddress = opened(kNotificationAddress, false);
  // The user name and password fields can hold encrypted text themselves, but a URI cannot. An
  // address that did not open is therefore kept in this separate field and the URI left empty.
  m_LockedNotificationAddress.Empty();
  if (underStartUp && IsStartUpPasswordForm(notificationAddress)) {
    m_NotificationURI = QVVerIR::URI();
    m_LockedNotificationAddress = notificationAddress;
  } else {
    m_NotificationURI = ParsedAddress(notificationAddress);
  }

  // Despite its name, the count covers the stored nodes whether hidden or not; each node has its
  // own Hidden flag.
  for (int k = 0, count = site.Number(u"Hidden Count", 0); k < count; ++k) {
    const RecordSection part = site.Sub(pl::Format(u"\\-Node%d", k));
    auto node = std::make_unique<SiteMapNodeInfo>();
    node->source = part.Text(u"Source");
    node->destination = part.Text(u"Destination");
    part.Texts(u"Parent%d", part.Number(u"Parent Count", 0), node->parents, false);
    node->hidden = part.Flag(u"Hidden", false);
    node->expanded = part.Flag(u"Expanded", false);
    m_SiteMapNodes.push_back(std::move(node));
  }
  for (int k = 0, count = site.Number(u"Column Width Count", 0); k < count; ++k) {
    const RecordSection part = site.Sub(pl::Format(u"\\-SiteViewColumn%d", k));
    auto column = std::make_unique<SiteViewColumn>();
    // This is the width of one column in its own subsection, separate from the site-wide "Column
    // Width", which defaults to 125.
    column->width = part.Number(u"Column Width", 0);
    column->number = part.Number(u"Column Number", 0);
    m_SiteViewColumns.push_back(std::move(column));
  }
  site.Texts(u"Local Expanded Dir %d", site.Number(u"Local Expanded Dirs", 0), m_LocalExpandedDirs, false);
  site.Texts(u"Remote Expanded Dir %d", site.Number(u"Remote Expanded Dirs", 0), m_RemoteExpandedDirs, false);
  m_SpacerFilePath = site.Text(u"Spacer File Path");
  m_DontShowRemoteTimeWarning = site.Flag(u"Dont Show Remote Time Warning", false);
  m_CloakingEnabled = site.Flag(u"Cloaking Enabled", true);
  m_CloakByPattern = site.Flag(u"Cloak By Pattern", false);
  // The text is split at spaces and tabs and lowered in case, so ".PNG", a tab and ".Gif" become
  // ".png" and ".gif".
  SetCloakedPatterns(site.Text(u"Cloaked Patterns"));
  site.Texts(u"Cloaked Dir %d", site.Number(u"Cloaked Dirs", 0), m_CloakedDirs, false);
  m_ServerConfiguration = site.Flag(u"ServerConfiguration", false);
  m_SharedSiteRoot = site.Text(u"Shared Site Root");
  m_SharedFileRoot = site.Text(u"Shared File Root");
  m_ShadowRoot = site.Text(u"Shadow Root");
  m_Workflow = site.Flag(u"Workflow", false);
  m_UserCanChangeParagraphs = site.Flag(u"User Can Change Paragraphs", true);
  m_UserCanUseCSS = site.Flag(u"User Can Use CSS", true);
  m_ApplyFonts = site.Text(u"Apply Fonts", u"font");
  // A default such as this one becomes a stored value at the next save, because the save writes
  // the field whatever its source.
  m_SiteAdmin = site.Text(u"Site Admin", u"Unknown");
  m_SiteAdminEmail = site.Text(u"Site Admin Email");
  m_Controlled = site.Number(u"Controlled", 0);
  m_UserEntryDue = site.Flag(u"User Entry Due", false);

  site.Sub(u"\\Reviewers").ReadList(u"Reviewer-%d", m_Reviewers);
  site.Sub(u"\\Drop Folders").ReadList(u"Drop Folder-%d", m_DropFolders);
  site.Sub(u"\\Accepted Certificates").ReadList(u"Certificate-%d", m_AcceptedCertificates);
  site.Sub(u"\\Allowed Fonts").ReadList(u"Font-%d", m_AllowedFonts);
  m_GroupName = site.Text(u"Group Name");
  // Not tied to the start-up password: the value is either sealed for the user or an older plain
  // text.
  m_GroupPassword = OpenedForUser(site.Text(kGroupPassword), kGroupPassword, false);

  LoadColumnLists();
  m_AdminServerId = site.Text(u"Admin Server Id");
  m_AdminServerSiteId = site.Text(u"Admin Server Site Id");
  LoadStyleSheetHistory(siteIndex, folder);
  LoadLastSamplePath(siteIndex, folder);
}

void CSiteInfo::SaveToRegistry(int siteIndex, const CString& folder) const {
  // Leaves before the delete, so a record already stored at this index is not touched either.
  if (m_IsTemporary) return;
  // The record replaces the old one in one write of the settings file.
  pl::UserSettingsBatch batch;
  const RecordSection site(SiteProfileSection(folder, siteIndex));
  // From here on the old record is gone. What has to survive, including values this run could not
  // open, must already be held in the object.
  site.Delete();
  site.Write(u"Site Name", m_SiteName);
  // Must follow the delete, which would otherwise erase what it writes.
  SaveConnectionRecord(siteIndex, folder);

  // Protected as the site's own credentials are: encrypted with the
  // accepted start-up password when the site opened with it, kept in the
  // encrypted form they were read in when not, otherwise sealed for the
  // user; never written readable.
  const bool underStartUp = m_RemoteAccess.m_RequirePassword;
  const bool unlocked = m_RemoteAccess.m_CredentialsUnlocked;
  auto stored = [&](const CString& value, const char16_t* name) {
    // A value the accepted password did not open is not encrypted twice.
    if (underStartUp && IsStartUpPasswordForm(value)) return value;
    // A notification value that opened while the site's own credentials did not is sealed for the
    // user; with the credentials unlocked it is encrypted with the start-up password.
    return ProtectedCredential(value, name, underStartUp, unlocked);
  };
  const CString address =
      m_NotificationURI.IsEmpty() ? m_LockedNotificationAddress : CString(pl::FromUtf8(m_NotificationURI.ToString()));
  site.Write(kNotificationUser, stored(m_NotificationUser, kNotificationUser));
  site.Write(kNotificationPassword, stored(m_NotificationPassword, kNotificationPassword));
  site.Write(kNotificationAddress, stored(address, kNotificationAddress));

  site.Write(u"Local Directory", m_LocalDirectory);
  site.Write(u"Image Directory", m_ImageDirectory);
  site.Write(u"User Alias", m_UserAlias);
  site.Write(u"Full Name", m_FullName);
  site.Write(u"Email Address", m_EmailAddress);
  site.Write(u"Pages Per Row", m_PagesPerRow);
  site.Write(u"Column Width", m_ColumnWidth);
  site.Write(u"Show Dependent Files", m_ShowDependentFiles);
  site.Write(u"Show Hidden Files", m_ShowHiddenFiles);
  site.Write(u"Show Page Titles", m_ShowPageTitles);
  site.Write(u"Root URL", m_RootURL);
  site.Write(u"Home Page", m_HomePage);
  site.Write(u"Root Source", m_RootSource);
  site.Write(u"Root Dest", m_RootDest);
  site.Write(u"Root Number of Parents", m_RootParentCount);
  site.Write(u"Refresh Remote", m_RefreshRemote);
  site.Write(u"Use Metafile", m_UseMetafile);
  site.Write(u"Upload Metafile", m_UploadMetafile);
  site.Write(u"Auto Upload Files", m_AutoUploadFiles);
  site.Write(u"Server Model", m_ServerModel);
  site.Write(u"URL Prefix", m_URLPrefix);
  site.Write(u"URL Prefix Test Result", m_URLPrefixTestResult);
  site.Write(u"Share Columns", m_ShareColumns);
  site.Write(u"Default Document Type", m_DefaultDocumentType);
  site.Write(u"Server Objects Version", m_ServerObjectsVersion);
  site.Write(u"RDS Login Test Result", m_RDSLoginTestResult);
  site.Write(u"BQ DSN List Test Result", m_BQDSNListTestResult);
  site.Write(u"Wizard Site Type", m_WizardSiteType);

  site.Write(u"Local Expanded Dirs", static_cast<int>(m_LocalExpandedDirs.size()));
  site.WriteTexts(u"Local Expanded Dir %d", m_LocalExpandedDirs);
  site.Write(u"Remote Expanded Dirs", static_cast<int>(m_RemoteExpandedDirs.size()));
  site.WriteTexts(u"Remote Expanded Dir %d", m_RemoteExpandedDirs);
  // The matching count was written above from m_RootParentCount, not from the size of this list.
  site.WriteTexts(u"Root Parent%d", m_RootParents);

  site.Write(u"Hidden Count", static_cast<int>(m_SiteMapNodes.size()));
  for (size_t k = 0; k < m_SiteMapNodes.size(); ++k) {
    // The entries must not be null. Indexes run from 0 without gaps, as the load expects.
    const SiteMapNodeInfo& node = *m_SiteMapNodes[k];
    const RecordSection part = site.Sub(pl::Format(u"\\-Node%d", static_cast<int>(k)));
    part.Write(u"Source", node.source);
    part.Write(u"Destination", node.destination);
    part.Write(u"Parent Count", static_cast<int>(node.parents.size()));
    part.WriteTexts(u"Parent%d", node.parents);
    part.Write(u"Hidden", node.hidden);
    part.Write(u"Expanded", node.expanded);
  }
  site.Write(u"Column Width Count", static_cast<int>(m_SiteViewColumns.size()));
  for (size_t k = 0; k < m_SiteViewColumns.size(); ++k) {
    const RecordSection part = site.Sub(pl::Format(u"\\-SiteViewColumn%d", static_cast<int>(k)));
    part.Write(u"Column Width", m_SiteViewColumns[k]->width);
    part.Write(u"Column Number", m_SiteViewColumns[k]->number);
  }

  site.Write(u"Use Cache", m_UseCache);
  site.Write(u"Zoom Level", m_ZoomLevel);
  site.Write(u"Spacer File Path", m_SpacerFilePath);
  site.Write(u"Dont Show Remote Time Warning", m_DontShowRemoteTimeWarning);
  site.Write(u"Cloaking Enabled", m_CloakingEnabled);
  site.Write(u"Cloak By Pattern", m_CloakByPattern);
  CString patterns;
  // Joined with single spaces, with the last one trimmed. A pattern that itself held a space would
  // come back as two patterns.
  for (const CString& pattern : m_CloakedPatterns) patterns += pattern + u" ";
  patterns.TrimRight(u' ');
  site.Write(u"Cloaked Patterns", patterns);
  site.Write(u"Cloaked Dirs", static_cast<int>(m_CloakedDirs.size()));
  site.WriteTexts(u"Cloaked Dir %d", m_CloakedDirs);

  site.Write(u"Shared Site Root", m_SharedSiteRoot);
  site.Write(u"Shared File Root", m_SharedFileRoot);
  site.Write(u"Shadow Root", m_ShadowRoot);
  site.Write(u"Workflow", m_Workflow);
  site.Write(u"User Can Change Paragraphs", m_UserCanChangeParagraphs);
  site.Write(u"User Can Use CSS", m_UserCanUseCSS);
  site.Write(u"Apply Fonts", m_ApplyFonts);
  site.Write(u"Site Admin", m_SiteAdmin);
  site.Write(u"Site Admin Email", m_SiteAdminEmail);
  site.Write(u"Controlled", m_Controlled);
  site.Write(u"User Entry Due", m_UserEntryDue);
  site.Write(u"ServerConfiguration", m_ServerConfiguration);

  site.Sub(u"\\Reviewers").WriteList(u"Reviewer-%d", m_Reviewers);
  site.Sub(u"\\Drop Folders").WriteList(u"Drop Folder-%d", m_DropFolders);
  site.Sub(u"\\Accepted Certificates").WriteList(u"Certificate-%d", m_AcceptedCertificates);
  site.Sub(u"\\Allowed Fonts").WriteList(u"Font-%d", m_AllowedFonts);

  site.Write(u"Group Name", m_GroupName);
  // Sealed for the user even when the site uses the start-up password, matching the way the load
  // opens it.
  site.Write(kGroupPassword, SealForUser(m_GroupPassword, kGroupPassword));
  site.Write(u"Admin Server Id", m_AdminServerId);
  site.Write(u"Admin Server Site Id", m_AdminServerSiteId);
  SaveStyleSheetHistory(siteIndex, folder);
  SaveLastSamplePath(siteIndex, folder);
}
