/*
 * Builds the paths of the candidate style files and picks the first that exists, in the order
 * site, configuration copy, defaults.
 */
#include "styles-ui/htmlstyles/html_style_location.h"

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"

namespace {

constexpr int kLibraryFolderText = 10466;

// An empty folder stays empty, as a lone backslash would point at the drive's root.
CString WithBackslash(const CString& folder) {
  if (folder.IsEmpty() || folder.Right(1) == u"\\" || folder.Right(1) == u"/") return folder;
  return folder + u"\\";
}

}  // namespace

CString SiteHStylesFile(const CString& siteFolder) {
  if (siteFolder.IsEmpty()) return CString();
  return WithBackslash(siteFolder) + LookupNumberedString(kLibraryFolderText) + u"\\styles.xml";
}

// The name is appended directly, so the folder must come with its closing separator.
CString ConfigurationHStylesFile() { return GetAppConfigurationFolder() + u"styles.xml"; }

CString DefaultHStylesFile() { return GetAppConfigurationFolder() + u"defaultStyles.xml"; }

CString HStylesFileToRead(const CString& siteFolder) {
  const CString site = SiteHStylesFile(siteFolder);
  if (!site.IsEmpty() && FileExists(site)) return site;
  if (ConfigurationFileExists(ConfigurationHStylesFile())) return ConfigurationHStylesFile();
  // Returned without an existence check, so callers can get a path that can't be read.
  return DefaultHStylesFile();
}
