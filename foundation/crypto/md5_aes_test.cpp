/*
 * Checks MD5 and AES against published vectors and then at their edges. The MD5 tests go through
 * hexadecimal helpers and cover split and overlong updates. The AES tests first check single
 * blocks, then chaining and padding, and finally the errors. Encryption and decryption use
 * separate contexts, since each is initialised for one direction. Several tests reuse a context
 * over many calls and so also rely on one call leaving no trace in the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/crypto/aes.h"
#include "foundation/crypto/md5.h"

namespace {

std::vector<BYTE> FromHex(const char* hex) {
  std::vector<BYTE> bytes;
  // Testing both characters stops at the terminator and drops an odd last digit instead of reading
  // past it.
  for (; hex[0] && hex[1]; hex += 2) bytes.push_back(static_cast<BYTE>(std::stoi(std::string(hex, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(const BYTE* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < count; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// Runs the whole sequence of init, update and final on a fresh context, so that calls do not
// affect each other.
std::string MD5Hex(const std::string& message) {
  MD5Context context;
  MD5Init(&context);
  MD5UpdateLong(&context, reinterpret_cast<const BYTE*>(message.data()), message.size());
  MD5Final(&context);
  return ToHex(context.digest, 16);
}

// The lengths matter as well as the texts: the 62-character message leaves no room for the bit
// count and needs a second block for padding, and the 80-digit one fills a block before its end.
TEST(MD5Test, RFC1321Suite) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [message, digest] : cases) EXPECT_EQ(MD5Hex(message), digest) << message;
}

TEST(MD5Test, UpdateUsesOnlyTheLow16BitsOfTheLength) {
  std::vector<BYTE> big(70000, 'x');
  MD5Context context;
  MD5Init(&context);
  // 65536 & 0xFFFF is 0, so nothing is hashed and the digest is that of the empty message.
  MD5Update(&context, big.data(), 65536);
  MD5Final(&context);
  EXPECT_EQ(ToHex(context.digest, 16), "d41d8cd98f00b204e9800998ecf8427e");

  // Pieces fed one by one give the digest of the whole.
  MD5Context split;
  MD5Init(&split);
  // 65535 is 63 modulo 64, so the next call has to begin by filling the last byte of a partial
  // block.
  MD5Update(&split, big.data(), 65535);
  MD5Update(&split, big.data() + 65535, 70000 - 65535);
  MD5Final(&split);
  EXPECT_EQ(ToHex(split.digest, 16), MD5Hex(std::string(70000, 'x')));
}

// Key and expected ciphertext as hexadecimal digits; the key's length also selects the key size.
struct BlockVector {
  const char* key;
  const char* cipher;
};

// FIPS-197 appendix C: plaintext 00112233445566778899aabbccddeeff.
TEST(AESTest, FIPS197BlockVectors) {
  const BlockVector vectors[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
  };
  const std::vector<BYTE> plain = FromHex("00112233445566778899aabbccddeeff");
  for (const BlockVector& v : vectors) {
    const std::vector<BYTE> key = FromHex(v.key);
    // Keys of 16, 24 and 32 bytes give codes 0, 1 and 2, and with them 10, 12 and 14 rounds.
    const int sizeCode = static_cast<int>(key.size() - 16) / 8;
    AESContext enc;
    ASSERT_EQ(AESInit(&enc, kAESModeECB, kAESEncrypt, key.data(), sizeCode, nullptr), 0);
    EXPECT_EQ(enc.rounds, 10 + 2 * sizeCode);
    BYTE out[16];
    AESEncryptBlock(&enc, plain.data(), out);
    EXPECT_EQ(ToHex(out, 16), v.cipher) << v.key;

    AESContext dec;
    ASSERT_EQ(AESInit(&dec, kAESModeECB, kAESDecrypt, key.data(), sizeCode, nullptr), 0);
    BYTE back[16];
    // Deciphers the block just made, so a failure here can also stem from the encryption above.
    AESDecryptBlock(&dec, out, back);
    EXPECT_EQ(ToHex(back, 16), "00112233445566778899aabbccddeeff") << v.key;
  }
}

// SP 800-38A F.2.1: CBC-AES128, first two blocks; the padded encryption
// adds a block of sixteen 16s after them.
TEST(AESTest, CBCChainsBlocksAndPadsAFullBlock) {
  const std::vector<BYTE> key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const std::vector<BYTE> iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::vector<BYTE> plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  AESContext enc;
  ASSERT_EQ(AESInit(&enc, kAESModeCBC, kAESEncrypt, key.data(), kAESKey128, iv.data()), 0);
  BYTE cipher[48];
  // 32 bytes already fill two blocks, so the padding takes a third one: 48.
  ASSERT_EQ(AESPadEncrypt(&enc, plain.data(), 32, cipher), 48);
  // The second block of plaintext matches its vector only if it was combined with the first block
  // of ciphertext.
  EXPECT_EQ(ToHex(cipher, 32), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");

  AESContext dec;
  ASSERT_EQ(AESInit(&dec, kAESModeCBC, kAESDecrypt, key.data(), kAESKey128, iv.data()), 0);
  BYTE back[48];
  ASSERT_EQ(AESPadDecrypt(&dec, cipher, 48, back), 32);
  EXPECT_EQ(std::memcmp(back, plain.data(), 32), 0);
  // In place.
  ASSERT_EQ(AESPadDecrypt(&dec, cipher, 48, cipher), 32);
  // This second run on the same context has to start again from the initial vector; chaining on
  // from the earlier call would spoil the first block.
  EXPECT_EQ(std::memcmp(cipher, plain.data(), 32), 0);
}

TEST(AESTest, PaddingLengths) {
  const BYTE key[16] = {1, 2, 3};
  AESContext enc, dec;
  // A null initialisation vector is accepted even in CBC mode.
  ASSERT_EQ(AESInit(&enc, kAESModeCBC, kAESEncrypt, key, kAESKey128, nullptr), 0);
  ASSERT_EQ(AESInit(&dec, kAESModeCBC, kAESDecrypt, key, kAESKey128, nullptr), 0);
  BYTE plain[40];
  for (int i = 0; i < 40; ++i) plain[i] = static_cast<BYTE>(i * 7);
  // The lengths lie on both sides of block boundaries: 1 and 15 give 16 bytes, 16 and 17 give 32,
  // and 33 gives 48.
  for (int length : {1, 15, 16, 17, 33}) {
    BYTE cipher[64], back[64];
    const int cipherLength = AESPadEncrypt(&enc, plain, length, cipher);
    EXPECT_EQ(cipherLength, (length / 16 + 1) * 16) << length;
    ASSERT_EQ(AESPadDecrypt(&dec, cipher, cipherLength, back), length);
    EXPECT_EQ(std::memcmp(back, plain, static_cast<size_t>(length)), 0);
  }
  // The marker shows that an empty input yields no padding block and leaves the output alone. A
  // negative length is treated likewise.
  BYTE untouched[16] = {0xAA};
  EXPECT_EQ(AESPadEncrypt(&enc, plain, 0, untouched), 0);
  EXPECT_EQ(untouched[0], 0xAA);
  EXPECT_EQ(AESPadEncrypt(&enc, plain, -3, untouched), 0);
  EXPECT_EQ(AESPadDecrypt(&dec, plain, 0, untouched), 0);
}

// ECB without chaining lets a single raw block be enciphered by AESEncryptBlock, so the test
// decides exactly which padding bytes the decryption will find.
TEST(AESTest, BadPaddingIsBadData) {
  const BYTE key[16] = {9};
  AESContext enc, dec;
  ASSERT_EQ(AESInit(&enc, kAESModeECB, kAESEncrypt, key, kAESKey128, nullptr), 0);
  ASSERT_EQ(AESInit(&dec, kAESModeECB, kAESDecrypt, key, kAESKey128, nullptr), 0);
  BYTE block[16], cipher[32], out[32];
  // A padding length must be 1 to 16; these values lie just outside that range and at the far end
  // of a byte.
  for (BYTE last : {BYTE{0}, BYTE{17}, BYTE{0xFF}}) {
    std::memset(block, 3, sizeof block);
    block[15] = last;
    AESEncryptBlock(&enc, block, cipher);
    EXPECT_EQ(AESPadDecrypt(&dec, cipher, 16, out), kAESBadData) << int(last);
  }
  // A last byte of 3 over bytes that are not all 3.
  std::memset(block, 3, sizeof block);
  // A last byte of 3 claims the bytes at 13, 14 and 15, so the 4 at index 13 contradicts it.
  block[13] = 4;
  AESEncryptBlock(&enc, block, cipher);
  EXPECT_EQ(AESPadDecrypt(&dec, cipher, 16, out), kAESBadData);
  // 15 bytes are not a whole number of blocks.
  EXPECT_EQ(AESPadDecrypt(&dec, cipher, 15, out), kAESBadData);
}

TEST(AESTest, ContextErrors) {
  const BYTE key[32] = {};
  AESContext c;
  EXPECT_EQ(c.notReady, 1u);
  // The next four calls each spoil one argument and leave the rest valid, so each error code has a
  // single cause.
  EXPECT_EQ(AESInit(&c, 3, kAESEncrypt, key, kAESKey128, nullptr), kAESBadMode);
  EXPECT_EQ(AESInit(&c, kAESModeCBC, 2, key, kAESKey128, nullptr), kAESBadDirection);
  EXPECT_EQ(AESInit(&c, kAESModeCBC, kAESEncrypt, key, 3, nullptr), kAESBadKeySize);
  EXPECT_EQ(AESInit(&c, kAESModeCBC, kAESEncrypt, nullptr, kAESKey128, nullptr), kAESNoKey);
  BYTE data[16] = {}, out[32];
  // None of the failed calls above may have made the context usable.
  EXPECT_EQ(AESPadEncrypt(&c, data, 16, out), kAESNotReady);
  EXPECT_EQ(AESPadDecrypt(&c, data, 16, out), kAESNotReady);

  ASSERT_EQ(AESInit(&c, kAESModeCBC, kAESEncrypt, key, kAESKey256, nullptr), 0);
  // The two wrong directions report differently: decrypting with an encryption context gives
  // kAESNotDecrypting, while encrypting with a decryption context, at the end of this test, gives
  // kAESNotReady.
  EXPECT_EQ(AESPadDecrypt(&c, data, 16, out), kAESNotDecrypting);
  // A failed initialisation leaves a ready context not ready.
  EXPECT_EQ(AESInit(&c, kAESModeCBC, kAESEncrypt, key, 7, nullptr), kAESBadKeySize);
  EXPECT_EQ(AESPadEncrypt(&c, data, 16, out), kAESNotReady);

  // The reserved mode passes initialisation and is refused when data is processed, in both
  // directions.
  ASSERT_EQ(AESInit(&c, kAESModeReserved, kAESEncrypt, key, kAESKey128, nullptr), 0);
  EXPECT_EQ(AESPadEncrypt(&c, data, 16, out), kAESBadMode);
  ASSERT_EQ(AESInit(&c, kAESModeReserved, kAESDecrypt, key, kAESKey128, nullptr), 0);
  EXPECT_EQ(AESPadDecrypt(&c, data, 16, out), kAESBadMode);
  ASSERT_EQ(AESInit(&c, kAESModeCBC, kAESDecrypt, key, kAESKey128, nullptr), 0);
  EXPECT_EQ(AESPadEncrypt(&c, data, 16, out), kAESNotReady);
}

}  // namespace
