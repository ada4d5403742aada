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

// Stands in for the site definition file's writer: shows what it was given.
void WriteSeenKey(CSiteInfo& site, CString& text, bool encrypt, int nameEscaping) {
  BYTE expected[16];
  MD5OfStringUTF8(CString(u"kéy"), expected);
  const bool keySet = std::memcmp(site.m_ExportKey, expected, sizeof expected) == 0;
  text += u"<site \u00e9>";
  text += keySet ? u"key" : u"no key";
  text += encrypt ? u" encrypted" : u" plain";
  if (nameEscaping != 0) text += u" escaped";
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ConnectionKeyExport, TheKeyFileHoldsTheDefinitionEncryptedUnderThePassword) {
  pl::ScratchFolder folder("ql-key-export");
  const std::filesystem::path file = std::filesystem::path(folder.path()) / "shop.stc";
  const CString path = CString(pl::FromNative(file.string()));
  CSiteInfo site;
  SetConnectionDefinitionWriter(nullptr);
  EXPECT_FALSE(ExportConnectionKey(site, CString(u"kéy"), path)) << "nothing writes the definition yet";
  EXPECT_FALSE(std::filesystem::exists(file));

  SetConnectionDefinitionWriter(&WriteSeenKey);
  { std::ofstream(file) << "an older key"; }
  ASSERT_TRUE(ExportConnectionKey(site, CString(u"kéy"), path));
  EXPECT_EQ(Read(file), "<site \xc3\xa9>key encrypted");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no partial file is left";

  // A folder in the way: the old key stays as it was.
  const std::filesystem::path blocked = std::filesystem::path(folder.path()) / "blocked.stc";
  std::filesystem::create_directory(blocked.string() + ".partial");
  { std::ofstream(blocked) << "kept"; }
  EXPECT_FALSE(ExportConnectionKey(site, CString(u"kéy"), CString(pl::FromNative(blocked.string()))));
  EXPECT_EQ(Read(blocked), "kept");
  SetConnectionDefinitionWriter(nullptr);
}

}  // namespace
