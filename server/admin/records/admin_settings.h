// The in-memory form of a site's shared settings file: the site-wide
// values and one role per group. The site definition owns one; dialogs edit
// deep copies. The file format's reader and writer live beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/owned_items.h"
#include "server/admin/records/shared_asset.h"

class CSiteInfo;

enum AdminSettingsStatus : int {
  kSettingsGood = 0,
  kSettingsInvalid = 1,
  kSettingsTooNew = 2,
  kSettingsTooOld = 3,
  kSettingsUnreadable = 4,
};

class CZAdminSettings : public SiteSharedSettings {
 public:
  static constexpr int kWriteVersMajor = 3;
  static constexpr int kReadVersMajor = 5;
  static constexpr int kReadVersMinor = 1;
  // The reader's walk over the parsed file.
  class XMLSettingsScanner;

  // With makeDefaults: the default index files and aliases, then the
  // direct-edit template's settings or one default role.
  CZAdminSettings(bool makeDefaults, const CString& siteRootURL);
  CZAdminSettings(const CZAdminSettings& other) = default;
  CZAdminSettings& operator=(const CZAdminSettings& other) = default;
  ~CZAdminSettings() override;

  // The local copy of a settings file; status 0 and the object, or the
  // status and whatever could be read (4 and none for no file).
  static int LoadFromFile(const CString& path, CSiteInfo* site, std::unique_ptr<CZAdminSettings>& out);
  static int ParseText(const CString& text, CSiteInfo* site, std::unique_ptr<CZAdminSettings>& out);
  // The whole file text; false (text incomplete) without a role or on any
  // failure while building it.
  bool WriteXML(CString& out, bool withDeclaration) const;

  // The first role of that name, any case. An empty name gives the first
  // role of defaults made in memory, nothing for settings read from a file.
  CZGroupSettings* FindGroup(const CString& name, bool& found) const;
  const OwnedItems<SharedAsset>& GetSharedAssetsFor(const CZGroupSettings& role) const;
  // Index file names for the editable extensions, then "welcome.htm(l)".
  void FillDefaultIndexFiles();
  // The root address and the names its host goes by.
  void FillDefaultAliases();
  // Resets to a fresh object without defaults for the root address.
  void Reset(const CString& siteRootURL);

  bool WasLoadedFromFile() const override { return loaded_from_file; }
  std::vector<SiteRoleSummary> GetGroups() const override;
  std::vector<CString> GetFurtherWebAddresses() const override { return url_aliases; }
  bool GetSecondFlag() const override { return loaded_from_file; }
  // Written into folders by name: a path would lead elsewhere.
  CString GetGuardPageName() const override;
  CString GetAdministratorEmail() const override { return admin_e_mail2; }
  CString GetSiteWideEncoding() const override { return doc_default_encoding; }
  // The default page extension with or without its leading "."; empty
  // stays empty.
  CString GetDefaultExtension(bool withDot) const;

  int status = kSettingsGood;
  bool char_set_problem = false;
  bool loaded_from_file = false;
  int64_t file_time = 0;
  int read_vers_minor = kReadVersMinor;
  int read_vers_major = kReadVersMajor;
  int write_vers_major = kWriteVersMajor;
  CString site_name;
  CString site_root_url;
  int revision_history_levels = 0;
  CString guard_index_filename;
  CString doc_default_encoding;
  CString doc_default_extension;
  unsigned char admin_password[16] = {};
  CString admin_password_salt;
  CString admin_e_mail2;
  OwnedItems<CZGroupSettings> roles;
  bool notification_url_valid = false;
  QVVerIR::URI server_notification_url;
  bool is_admin_server_type = false;
  CString ql_server_url;
  bool use_sitewide_shared_assets = true;
  OwnedItems<SharedAsset> sitewide_shared_assets;
  std::vector<CString> index_files;
  std::vector<CString> url_aliases;
};
