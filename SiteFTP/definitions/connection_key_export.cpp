#include "SiteFTP/definitions/connection_key_export.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/crypto/digest_cipher.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

ConnectionDefinitionWriter definitionWriter = nullptr;

bool WriteWholeFile(const std::string& native, const std::string& bytes) {
  const std::string temporary = native + ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, native, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace

void SetConnectionDefinitionWriter(ConnectionDefinitionWriter writer) { definitionWriter = writer; }

bool ExportConnectionKey(CSiteInfo& site, const CString& password, const CString& path) {
  if (!definitionWriter) return false;
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return false;
  MD5OfStringUTF8(password, site.m_ExportKey);
  CString text;
  definitionWriter(site, text, true, 0);
  return WriteWholeFile(native, pl::ToUtf8(text));
}
