/*
 * Opens a key file in two passes over one site object. The first pass collects the encrypted body
 * into the site, and the second reads the definition again with the decrypted body in its place.
 * The silent import chains both and undoes its work if a step fails.
 */
#include "server/connect/keys/connection_key_import.h"

#include <memory>

#include "SiteFTP/definitions/files/whole_file.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/crypto/aes.h"
#include "foundation/files/folder_trees.h"

int DecryptConnectionKey(const CString& path, CString& text, const CString& password, int siteIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  CString fileText;
  if (!site || !ReadUtf8TextFile(path, fileText)) return kKeyUnreadable;
  CString plain;
  const int result = site->DecryptEncryptionCheck(password, plain);
  // Tested before the general negative check, so bad data is reported as unreadable and not as
  // kKeyNotDecrypted.
  if (result == kAESBadData) return kKeyUnreadable;
  if (result < 0) return kKeyNotDecrypted;
  fileText.Replace(site->m_EncryptionCheck, plain);
  text = fileText;
  return kKeyDecrypted;
}

void ApplyConnectionKey(const CString& text, int siteIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site) return;
  const CString name = site->m_SiteName;
  // The reader takes the key's protected body for the plain one: the cipher
  // text stays, so that an import that fails later is opened again.
  const CString protectedBody = site->m_EncryptionCheck;
  site->ReadSiteDefinition(text, true);
  site->m_SiteName = name;
  site->m_EncryptionCheck = protectedBody;
}

int ImportConnectionKeySilently(const CString& path, const CString& password, bool save) {
  CSites& sites = CSites::Get();
  CSiteInfo* site = sites.AddSite(std::make_unique<CSiteInfo>());
  // Relies on AddSite appending: with two sites listed, the count becomes 3 and the index 2.
  const int index = sites.GetCount() - 1;
  CString text;
  CString folder;
  // The order matters: the first call fills m_EncryptionCheck, which the decryption needs.
  bool imported =
      site->ImportSiteDefinitionFile(path, true) && DecryptConnectionKey(path, text, password, index) == kKeyDecrypted;
  if (imported) {
    ApplyConnectionKey(text, index);
    site->m_LocalDirectory.Empty();
    site->MakeDefaultLocalDirectory();
    // Stays empty if the key failed earlier, so the cleanup then deletes no folder.
    folder = site->m_LocalDirectory;
    imported = site->ValidateRemoteConnection(true, nullptr);
  }
  if (!imported) {
    sites.RemoveSite(site);
    if (!folder.IsEmpty()) DeleteFolderTree(folder);
    return -1;
  }
  if (save) sites.SaveToRegistry(0, false);
  return index;
}
