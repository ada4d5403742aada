/*
 * Checks the text form of digests: the zero digest against empty text, the order and case of the
 * digits, and the refusal of malformed text. Buffers are filled with a marker value beforehand, so
 * that a write, or the lack of one, shows. The last test uses a digest as an AES key.
 */
#include "foundation/crypto/digest_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/crypto/digest_cipher.h"

namespace {

TEST(DigestTextTest, TheZeroDigestIsEmptyTextAndBack) {
  BYTE digest[kDigestBytes];
  // Without this fill, a call that wrote nothing might pass on memory that happened to be zero.
  std::memset(digest, 0xAB, sizeof digest);
  MD5OfString(CString(), digest);
  EXPECT_TRUE(IsZeroDigest(digest));
  CString text = u"old";
  DigestToHex(digest, text);
  EXPECT_TRUE(text.IsEmpty());
  std::memset(digest, 0xAB, sizeof digest);
  ASSERT_TRUE(HexToDigest(text, digest));
  EXPECT_TRUE(IsZeroDigest(digest));
  EXPECT_TRUE(IsZeroDigest(nullptr));
  CString untouched = u"kept";
  DigestToHex(nullptr, untouched);
  EXPECT_EQ(untouched, u"kept");
}

TEST(DigestTextTest, DigitsAreUpperCaseInByteOrderAndReadBack) {
  BYTE digest[kDigestBytes];
  MD5OfString(CString(u"abc"), digest);
  CString text = u">";
  DigestToHex(digest, text);
  EXPECT_EQ(text, u">900150983CD24FB0D6963F7D28E17F72") << "appended";
  BYTE back[kDigestBytes];
  // Mid(1) drops the ">" that was there to show that digits are appended; with it the text would
  // have 33 characters and be refused.
  ASSERT_TRUE(HexToDigest(text.Mid(1), back));
  EXPECT_TRUE(SameDigest(back, digest));
  ASSERT_TRUE(HexToDigest(CString(u"900150983cd24fb0d6963f7d28e17f72"), back)) << "either case reads";
  EXPECT_TRUE(SameDigest(back, digest));
  // Changes the last byte alone, so the comparison has to reach the end to notice.
  back[15] ^= 1;
  EXPECT_FALSE(SameDigest(back, digest));
  CopyDigest(back, digest);
  EXPECT_TRUE(SameDigest(back, digest));
  ClearDigest(back);
  EXPECT_TRUE(IsZeroDigest(back));
}

TEST(DigestTextTest, MalformedTextsAreRefusedAndLeaveTheDigest) {
  // In turn: 31 digits, 33 digits, a Z at index 30 and a leading space. The Z comes after 15 good
  // bytes, so a reader writing straight into the digest would have put 0x90 over the 7 in its
  // first byte.
  const char16_t* bad[] = {u"900150983CD24FB0D6963F7D28E17F7", u"900150983CD24FB0D6963F7D28E17F722",
                           u"900150983CD24FB0D6963F7D28E17FZ2", u" 00150983CD24FB0D6963F7D28E17F72"};
  for (const char16_t* text : bad) {
    BYTE digest[kDigestBytes];
    std::memset(digest, 7, sizeof digest);
    EXPECT_FALSE(HexToDigest(CString(text), digest));
    EXPECT_EQ(digest[0], 7);
  }
  EXPECT_FALSE(HexToDigest(CString(), nullptr));
}

TEST(DigestTextTest, SixteenBytesEncryptToThirtyTwo) {
  BYTE key[16];
  MD5OfString(CString(u"key"), key);
  const BYTE block[16] = {1, 2, 3};
  std::vector<BYTE> cipher, back;
  EXPECT_EQ(AESEncryptBuffer(key, 16, block, 16, cipher), 32) << "a whole block of padding";
  EXPECT_EQ(AESDecryptBuffer(key, 16, cipher.data(), 32, back), 16);
  EXPECT_EQ(std::memcmp(back.data(), block, 16), 0);
}

}  // namespace
