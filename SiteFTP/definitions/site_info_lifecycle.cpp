/*
 * Covers how a CSiteInfo is destroyed and copied, and how it finds the outside objects it refers
 * to: its server model, publishing server and site cache entry. Copying replaces the settings,
 * lists and remote access settings but drops the loaded services, and looks the server model up
 * again by name. The cache methods hold an entry through HeldCacheEntry while they work, so an
 * early return still gives it back. Lookups that find nothing answer with null, false or an empty
 * string.
 */
#include <algorithm>
#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/files/file_names.h"

namespace {

// The registry answers one cached object per name; a profile naming the
// model asks it the way the document types do.
ServerModel* LookupServerModel(const CString& name) {
  BlankDocumentProfile probe;
  probe.serverModelName = name;
  return probe.GetServerModel();
}

// Releases the cache entry however the caller leaves.
class HeldCacheEntry {
 public:
  // A null manager gives a null entry, so the destructor's single test of entry_ also keeps it
  // from using a null manager.
  HeldCacheEntry(SiteCacheManager* manager, const CSiteInfo& site)
      : manager_(manager), entry_(manager ? manager->AcquireEntry(site) : nullptr) {}
  ~HeldCacheEntry() {
    if (entry_) manager_->ReleaseEntry(entry_);
  }
  // Two holders of one entry would release it twice, so copying is barred.
  HeldCacheEntry(const HeldCacheEntry&) = delete;
  HeldCacheEntry& operator=(const HeldCacheEntry&) = delete;
  SiteCacheEntry* get() const { return entry_; }

 private:
  SiteCacheManager* manager_;
  SiteCacheEntry* entry_;
};

}  // namespace

CSiteInfo::CSiteInfo() = default;

CSiteInfo::~CSiteInfo() {
  m_ServerModelObject = nullptr;
  for (auto& node : m_SiteMapNodes) node->parents.clear();
  m_SiteMapNodes.clear();
  m_SiteViewColumns.clear();
  m_FileViewColumns.clear();
  m_VisibleColumns.clear();
  m_RootParents.clear();
  m_LocalExpandedDirs.clear();
  m_RemoteExpandedDirs.clear();
  m_CloakedDirs.clear();
  m_CloakedPatterns.clear();
  m_PreviouslyUsedStyleSheets.clear();
  // Both services go while m_RemoteAccess still has its channels. Left to the member destructors,
  // they would go only after this body had already disconnected.
  m_pAdminSettings.reset();
  m_pMessageManager.reset();
  m_RemoteAccess.Disconnect();
  m_RemoteAccess.CloseLocalChannel();
  m_SiteUsers.clear();
}

// Fields not assigned here keep the copy's own values, among them m_IsTemporary, m_AllowedFonts,
// m_Reviewers and m_ProxyUser. A new setting that copies should share must be added by hand. The
// self test matters because several lists are cleared before the source's are read.
void CSiteInfo::CopyFrom(const CSiteInfo& other) {
  if (&other == this) return;
  m_UserAlias = other.m_UserAlias;
  m_FullName = other.m_FullName;
  m_EmailAddress = other.m_EmailAddress;
  m_LocalDirectory = other.m_LocalDirectory;
  m_ImageDirectory = other.m_ImageDirectory;
  m_SiteName = other.m_SiteName;
  m_RootURL = other.m_RootURL;
  m_HomePage = other.m_HomePage;
  m_RootSource = other.m_RootSource;
  m_RootDest = other.m_RootDest;

  m_RootParentCount = other.m_RootParentCount;
  m_PagesPerRow = other.m_PagesPerRow;
  m_ColumnWidth = other.m_ColumnWidth;
  m_ShowDependentFiles = other.m_ShowDependentFiles;
  m_ShowHiddenFiles = other.m_ShowHiddenFiles;
  m_ShowPageTitles = other.m_ShowPageTitles;
  m_RefreshRemote = other.m_RefreshRemote;
  m_UseMetafile = other.m_UseMetafile;
  m_UploadMetafile = other.m_UploadMetafile;
  m_AutoUploadFiles = other.m_AutoUploadFiles;
  m_ServerModel = other.m_ServerModel;
  m_URLPrefix = other.m_URLPrefix;
  m_URLPrefixTestResult = other.m_URLPrefixTestResult;
  m_DontShowRemoteTimeWarning = other.m_DontShowRemoteTimeWarning;
  m_CloakByPattern = other.m_CloakByPattern;
  m_CloakingEnabled = other.m_CloakingEnabled;
  m_AcceptedCertificates = other.m_AcceptedCertificates;
  m_DefaultDocumentType = other.m_DefaultDocumentType;
  m_ServerObjectsVersion = other.m_ServerObjectsVersion;
  m_RDSLoginTestResult = other.m_RDSLoginTestResult;
  m_BQDSNListTestResult = other.m_BQDSNListTestResult;
  m_WizardSiteType = other.m_WizardSiteType;

  m_UseCache = other.m_UseCache;
  m_ZoomLevel = other.m_ZoomLevel;
  m_ShareColumns = other.m_ShareColumns;

  m_RootParents = other.m_RootParents;
  m_LocalExpandedDirs = other.m_LocalExpandedDirs;
  m_RemoteExpandedDirs = other.m_RemoteExpandedDirs;
  m_CloakedDirs = other.m_CloakedDirs;
  m_CloakedPatterns = other.m_CloakedPatterns;
  // The nodes are held by unique_ptr, so each is cloned; a later change to a node of the copy does
  // not reach the source.
  m_SiteMapNodes.clear();
  for (const auto& node : other.m_SiteMapNodes) m_SiteMapNodes.push_back(std::make_unique<SiteMapNodeInfo>(*node));
  m_SiteViewColumns.clear();
  for (const auto& column : other.m_SiteViewColumns)
    m_SiteViewColumns.push_back(std::make_unique<SiteViewColumn>(*column));

  // One registry object per name: the source's, unless the copy now names
  // another model.
  m_ServerModelObject = nullptr;
  // A source without a model object leaves the copy without one, even if m_ServerModel names a
  // known model. Otherwise the object found by name wins, and the source's pointer is used only
  // when the name finds nothing. The two can differ, since ResolveServerModel may have put the
  // document type's model in the source.
  if (other.m_ServerModelObject) {
    ServerModel* named = LookupServerModel(m_ServerModel);
    m_ServerModelObject = named && named != other.m_ServerModelObject ? named : other.m_ServerModelObject;
  }

  CopyFileViewColumns(other);
  // The shared marks name the columns just replaced: made anew over the
  // copies, which stand in the same order.
  m_VisibleColumns.clear();
  // Entries are positions in m_FileViewColumns, so one past the end is dropped: with two columns,
  // 0 and 1 stay and 5 goes.
  for (size_t index : other.m_VisibleColumns) {
    if (index < m_FileViewColumns.size()) m_VisibleColumns.push_back(index);
  }
  // Copies into this object's own member; m_pRemoteAccess is left alone and so does not come to
  // point into the source.
  m_RemoteAccess.CopyFrom(other.m_RemoteAccess);

  m_GroupName = other.m_GroupName;
  m_GroupPassword = other.m_GroupPassword;
  m_Controlled = other.m_Controlled;
  m_UserEntryDue = other.m_UserEntryDue;
  m_SharedSiteRoot = other.m_SharedSiteRoot;
  m_SharedFileRoot = other.m_SharedFileRoot;
  m_ConnectionState = other.m_ConnectionState;
  m_ConnectionStateMessage = other.m_ConnectionStateMessage;
  // Loaded again on demand.
  m_pAdminSettings.reset();
  m_HTTPUser = other.m_HTTPUser;
  m_HTTPPassword = other.m_HTTPPassword;
  m_ServerConfiguration = other.m_ServerConfiguration;
  m_Modified = other.m_Modified;
  m_AdminServerId = other.m_AdminServerId;
  m_AdminServerSiteId = other.m_AdminServerSiteId;
  m_pMessageManager.reset();
}

PublishingServerRecord* CSiteInfo::GetPublishingServer() const {
  PublishingServerDirectory* manager = GetPublishingServerDirectory();
  if (m_AdminServerId.IsEmpty() || !manager) return nullptr;
  return manager->FindServer(m_AdminServerId);
}

PublishingServerSiteRecord* CSiteInfo::GetPublishingServerSite() const {
  PublishingServerRecord* server = GetPublishingServer();
  return server ? server->FindSiteRecord(m_AdminServerSiteId) : nullptr;
}

// A known name keeps m_ServerModel and m_DefaultDocumentType as they are. An empty or unknown name
// clears both the object and the name, and then fills in the default document type only if the
// site has none.
void CSiteInfo::ResolveServerModel() {
  if (!m_ServerModel.IsEmpty()) {
    if (ServerModel* model = LookupServerModel(m_ServerModel)) {
      m_ServerModelObject = model;
      // Sites of the first server objects take the model of the model's
      // document type.
      if (m_ServerObjectsVersion == 0) {
        // Only the object changes here; m_ServerModel keeps the old name. Without a matching
        // document type the model found by name stands.
        if (BlankDocumentProfile* type = FindDocumentTypeForServerModel(model))
          m_ServerModelObject = type->GetServerModel();
      }
      return;
    }
  }
  m_ServerModelObject = nullptr;
  m_ServerModel.Empty();
  if (m_DefaultDocumentType.IsEmpty()) m_DefaultDocumentType = GetDefaultDocumentTypeName();
}

// Leaves out untouched on failure. A null out just asks whether the site has a cache entry.
bool CSiteInfo::GetSiteCacheFolder(CString* out) const {
  SiteCacheManager* manager = GetSiteCacheManager();
  const HeldCacheEntry entry(manager, *this);
  if (!entry.get()) return false;
  if (out) *out = manager->GetFolder() + m_SiteName + u"\\";
  return true;
}

CString CSiteInfo::GetSiteConfigurationFolder() const {
  CString folder;
  if (!GetSiteCacheFolder(&folder)) return CString();
  // Creation is tried only when the folder is not there yet. An empty result means either no cache
  // entry or a folder that could not be made.
  if (FolderExists(folder) || PrepareUserConfigurationFile(folder, nullptr)) return folder;
  return CString();
}

CString CSiteInfo::GetSiteItemLocalPath() const {
  const HeldCacheEntry entry(GetSiteCacheManager(), *this);
  CString kept;
  if (!entry.get() || !entry.get()->MapRelativePath(CString(), kept)) return CString();
  return m_LocalDirectory + kept;
}
