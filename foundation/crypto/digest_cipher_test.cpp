/*
 * Checks the MD5 digest of texts, the padded buffer cipher and the making of the data key, against
 * known digests and by round trips. The first three tests need no set-up. The data key test runs
 * in a fixture that gives the profile a scratch folder and a registry key of its own and takes
 * both away afterwards.
 */
#include "foundation/crypto/digest_cipher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "foundation/crypto/aes.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

TEST(DigestCipherTest, DigestOfUTF8Form) {
  BYTE digest[16];
  MD5OfStringUTF8(CString(u"abc"), digest);
  const BYTE abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(std::memcmp(digest, abc, 16), 0);
  // "é" hashes as its two UTF-8 bytes C3 A9.
  MD5OfStringUTF8(CString(u"\u00e9"), digest);
  const BYTE eAcute[16] = {0x66, 0xdd, 0xcd, 0x97, 0xcf, 0xde, 0xab, 0xb2,
                           0xf6, 0xfb, 0x8a, 0x99, 0x9b, 0x4b, 0xc7, 0x6f};
  EXPECT_EQ(std::memcmp(digest, eAcute, 16), 0);
}

// 70000 - 65536 = 4464, the length that would be left if the byte count were cut to 16 bits. A
// digest made that way would equal that of the first 4464 characters, so the two must differ.
TEST(DigestCipherTest, LongTextsAreHashedWhole) {
  BYTE a[16], b[16];
  CString longText;
  for (int i = 0; i < 70000; ++i) longText += u'x';
  MD5OfStringUTF8(longText, a);
  MD5OfStringUTF8(longText.Left(70000 - 65536), b);
  EXPECT_NE(std::memcmp(a, b, 16), 0);
}

TEST(DigestCipherTest, BufferRoundTripAndErrors) {
  BYTE key[16];
  MD5OfStringUTF8(CString(u"password"), key);
  const BYTE plain[16] = {'s', 'e', 'c', 'r', 'e', 't'};
  std::vector<BYTE> cipher, back;
  ASSERT_EQ(AESEncryptBuffer(key, 16, plain, 16, cipher), 32);
  EXPECT_EQ(cipher.size(), 32u);
  ASSERT_EQ(AESDecryptBuffer(key, 16, cipher.data(), 32, back), 16);
  EXPECT_EQ(std::memcmp(back.data(), plain, 16), 0);

  EXPECT_EQ(AESEncryptBuffer(key, 16, plain, 0, cipher), 0);
  EXPECT_TRUE(cipher.empty());
  EXPECT_EQ(AESEncryptBuffer(key, 20, plain, 16, cipher), kAESBadKeySize);
  // The refused 20-byte key left the output empty, so the buffer is enciphered again before its
  // last byte is changed.
  ASSERT_EQ(AESEncryptBuffer(key, 16, plain, 16, cipher), 32);
  cipher[31] ^= 0x55;  // the padding block no longer decrypts to a padding
  EXPECT_EQ(AESDecryptBuffer(key, 16, cipher.data(), 32, back), kAESBadData);
  EXPECT_TRUE(back.empty());
}

class DataKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  }
  // The environment and the profile's registry key belong to the whole process and would otherwise
  // reach later tests.
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  pl::ScratchFolder scratch_;
};

TEST_F(DataKeyTest, KeyTextComesFromTheSettingWithTheBuiltInDefault) {
  // Must come before the write below, while the setting is still absent.
  EXPECT_EQ(GetDataKeyText(), CString(kDefaultDataKeyText));
  BYTE key[16], expected[16];
  MakeDataKey(key);
  MD5OfStringUTF8(CString(kDefaultDataKeyText), expected);
  EXPECT_EQ(std::memcmp(key, expected, 16), 0);

  pl::AppProfile().WriteProfileString(u"Security Preferences", u"Data Key Text", u"another text");
  // The second call has to read the setting again: a key kept from the first call would fail here.
  MakeDataKey(key);
  MD5OfStringUTF8(CString(u"another text"), expected);
  EXPECT_EQ(std::memcmp(key, expected, 16), 0);
}

}  // namespace
