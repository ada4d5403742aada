/*
 * Turns the password into the site's export key, then writes the definition under it; the key
 * stays in the site afterwards, even when saving fails.
 */
#include "SiteFTP/definitions/connection_key_export.h"

#include "SiteFTP/definitions/files/whole_file.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/crypto/digest_cipher.h"
#include "platform/base/strings/utf.h"

bool ExportConnectionKey(CSiteInfo& site, const CString& password, const CString& path) {
  MD5OfStringUTF8(password, site.m_ExportKey);
  CString text;
  site.WriteConnectionDefinition(text, true, 0);
  return WriteWholeFile(path, pl::ToUtf8(text));
}
