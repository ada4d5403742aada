/*
 * Exports a site's key into a scratch folder, reads the file back as a recipient would, and then
 * makes a second export fail to see that the file already there survives.
 */
#include "SiteFTP/definitions/connection_key_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/crypto/digest_cipher.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ConnectionKeyExport, TheKeyFileHoldsTheDefinitionEncryptedUnderThePassword) {
  pl::ScratchFolder folder("ql-key-export");
  const std::filesystem::path file = std::filesystem::path(folder.path()) / "shop.stc";
  const CString path = CString(pl::FromNative(file.string()));
  CSiteInfo site;
  site.m_SiteName = u"Sh\u00f6p";
  site.m_RemoteAccess.m_AccessType = kAccessFTP;
  site.m_RemoteAccess.m_Host = u"ftp.shop.test";
  site.m_RemoteAccess.m_Password = u"pw";

  { std::ofstream(file) << "an older key"; }
  // The path already holds an older key, so this also covers replacing an existing file.
  ASSERT_TRUE(ExportConnectionKey(site, CString(u"k\u00e9y"), path));
  BYTE expected[16];
  MD5OfStringUTF8(CString(u"k\u00e9y"), expected);
  EXPECT_EQ(std::memcmp(site.m_ExportKey, expected, sizeof expected), 0) << "the key is the password's digest";
  const std::string bytes = Read(file);
  // The two bytes C3 B6 are the UTF-8 form of U+00F6, so the name is neither escaped nor
  // encrypted.
  EXPECT_NE(bytes.find("sitename=\"Sh\xc3\xb6p\""), std::string::npos) << "written as UTF-8";
  EXPECT_EQ(bytes.find("ftp.shop.test"), std::string::npos) << "the server access is encrypted";
  // A fresh site is filled from the file alone, so the decryption below cannot lean on the key
  // left in the exporting site.
  CSiteInfo read;
  read.ReadSiteDefinition(CString(pl::FromUtf8(bytes)), true);
  CString inner;
  ASSERT_GT(read.DecryptEncryptionCheck(CString(u"k\u00e9y"), inner), 0);
  EXPECT_NE(inner.Find(u"host=\"ftp.shop.test\""), -1);
  // A wrong password is told by a negative result, the right one by a positive length check above.
  EXPECT_LT(read.DecryptEncryptionCheck(CString(u"other"), inner), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no partial file is left";

  // A folder in the way: the old key stays as it was.
  const std::filesystem::path blocked = std::filesystem::path(folder.path()) / "blocked.stc";
  // A directory under the ".partial" name keeps the temporary file from being created, so the
  // export fails before the target is touched.
  std::filesystem::create_directory(blocked.string() + ".partial");
  { std::ofstream(blocked) << "kept"; }
  EXPECT_FALSE(ExportConnectionKey(site, CString(u"k\u00e9y"), CString(pl::FromNative(blocked.string()))));
  EXPECT_EQ(Read(blocked), "kept");
}

}  // namespace
