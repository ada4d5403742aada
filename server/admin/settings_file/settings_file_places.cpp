#include "server/admin/settings_file/settings_file_places.h"

#include <openssl/rand.h>

#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/native_path.h"

void GetSettingsFileURLByIndex(int siteIndex, CString& url) {
  url.Empty();
  if (CSiteInfo* site = CSites::Get().GetAt(siteIndex)) site->GetHubFileURL(url);
}

bool GetLocalSettingsPath(CSiteInfo* site, CString& path) {
  if (!site || site->m_LocalDirectory.IsEmpty()) return false;
  site->GetHubFileLocalPath(path);
  const CString folder = site->m_LocalDirectory + kReservedFolder;
  // The lookup finds the folder in any letter case, but answers a name
  // even for a folder that is not there.
  std::string native;
  if (pl::ToNative(folder.View(), pl::PathLookup::kExisting, native) != 0) return false;
  std::error_code error;
  if (std::filesystem::is_directory(native, error)) return true;
  std::filesystem::create_directories(native, error);
  return !error;
}

std::unique_ptr<CZAdminSettings> MakeDefaultAdminSettings(const CString& rootURL) {
  return std::make_unique<CZAdminSettings>(true, rootURL);
}

CString MakeSettingsFileName() {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  unsigned char bytes[8] = {};
  // Without entropy no name is safe to publish; the caller stores nothing.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return CString();
  CString name = u"qlhub";
  for (unsigned char byte : bytes) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 15];
  }
  return name + u".qsi";
}
