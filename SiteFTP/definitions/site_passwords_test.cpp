/*
 * Checks the password forms and the scramble against fixed stored values, round trips and damaged
 * input. Message boxes are diverted into a list, so a test can also prove that nothing was shown.
 * The fixture loads the real site strings, and the once-a-run message is tested in child processes
 * because its flag cannot be reset. The seal for the user is not exercised here.
 */
#include "SiteFTP/definitions/site_passwords.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/number_text.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"

namespace {

std::vector<CString> shownMessages;

// Stands in for the message box: it keeps the text and answers OK at once, so no test waits for a
// user.
int RecordMessage(LPCTSTR text, UINT, UINT) {
  shownMessages.emplace_back(text);
  return IDOK;
}

// Made with the openssl command line: AES-128-CBC, zero IV, key the MD5 of
// "start-up pw"; "secret é" as UTF-16LE, and "café" in code page 1252.
constexpr char16_t kStartUp[] = u"start-up pw";
// Eight characters are 16 bytes of UTF-16, a full AES block, so padding adds a second one: 32
// bytes, 64 digits.
constexpr char16_t kGenuineWide[] = u"1.1$F05F51E5331960CCD77A1150D3DF69C96A768A7311300B148977BF2B380DD2DA";
constexpr char16_t kGenuineNarrow[] = u"1.0$3FADA02E70F32D376A846C21246C3F90";

// The form an earlier build of this program wrote under the label "1.1":
// PBKDF2-SHA256 salt, GCM nonce, ciphertext and tag, the label bound in.
CString EarlierSeal(const CString& plain, const CString& password) {
  // Sizes and rounds are written out as numbers instead of shared with the code under test, so a
  // changed constant there makes the older-form check fail.
  std::vector<BYTE> bytes;
  for (int i = 0; i < plain.GetLength(); ++i) {
    bytes.push_back(static_cast<BYTE>(plain[i] & 0xFF));
    bytes.push_back(static_cast<BYTE>(plain[i] >> 8));
  }
  std::vector<BYTE> sealed(16 + 12 + bytes.size() + 16);
  BYTE key[32];
  const std::string secret = pl::ToUtf8(password.View());
  // One fill covers the 16-byte salt and the 12-byte nonce behind it; the ciphertext starts at 28.
  RAND_bytes(sealed.data(), 28);
  PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), sealed.data(), 16, 20000, EVP_sha256(), 32, key);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, sealed.data() + 16);
  // The null output makes the three label bytes authenticated only. They must go in before the
  // text.
  EVP_EncryptUpdate(context, nullptr, &length, reinterpret_cast<const BYTE*>("1.1"), 3);
  EVP_EncryptUpdate(context, sealed.data() + 28, &length, bytes.data(), static_cast<int>(bytes.size()));
  EVP_EncryptFinal_ex(context, sealed.data() + 28 + length, &length);
  EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, sealed.data() + 28 + bytes.size());
  EVP_CIPHER_CTX_free(context);
  CString hex;
  BytesToHex(static_cast<int>(sealed.size()), sealed.data(), hex);
  return CString(u"1.1$") + hex;
}

// The base fixture is set up first and torn down last, since the shared string file is written
// into its configuration. The strings must be in place before LoadStringTables reads them.
class SitePasswords : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/sites.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/sites.xml"));
    LoadStringTables();
    // The list is a global that outlives each test, so it is emptied before the handler goes in.
    shownMessages.clear();
    pl::SetAfxMessageBoxHandler(RecordMessage);
  }
  void TearDown() override {
    pl::SetAfxMessageBoxHandler(nullptr);
    ConfigurationTest::TearDown();
  }

  // Looks the expected text up under the same key the code uses, so rewording a string does not
  // break the test.
  static CString Message(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key);
  }
};

TEST_F(SitePasswords, TheEncryptedFormIsAesCbcUnderTheMd5OfThePassword) {
  const struct {
    const char16_t* plain;
    const char16_t* stored;
  } cases[] = {
      {u"secret \u00E9", kGenuineWide},
      {u"", u"1.1$"},
  };
  // Encrypting must give the exact stored text, which is possible because this form has no random
  // part. The empty text is the edge case: its form is the bare "1.1$", and that opens again.
  for (const auto& c : cases) {
    CString text(c.plain);
    ASSERT_TRUE(EncryptCredential(text, kStartUp));
    EXPECT_EQ(text, CString(c.stored));
    ASSERT_TRUE(DecryptCredential(text, kStartUp));
    EXPECT_EQ(text, CString(c.plain));
  }
  // The last byte decodes through the system's code page, so this expects one that maps E9 to é,
  // as 1252 does.
  CString narrow(kGenuineNarrow);
  ASSERT_TRUE(DecryptCredential(narrow, kStartUp)) << "1.0 holds 8-bit text";
  EXPECT_EQ(narrow, CString(u"caf\u00E9"));
  // An empty password is refused before anything is read, a wrong one only by the cipher. Neither
  // may raise a message, as the check after the loop confirms.
  for (const CString& password : {CString(), CString(u"wrong")}) {
    CString text(kGenuineWide);
    EXPECT_FALSE(DecryptCredential(text, password));
  }
  EXPECT_TRUE(shownMessages.empty());
}

// Each case is a run of its own: the two messages share one flag per run.
TEST_F(SitePasswords, UnknownAndNewerMethodsAreRefusedWithOneMessageARun) {
  // The threadsafe style starts the test program afresh for each child, so each run begins with
  // the flag unset.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    std::vector<const char16_t*> stored;
    const char16_t* message;
  } runs[] = {
      {{u"no dollar", u"also none", u"-1$00"}, u"czSecurity/importConnection/unknownEncryptionMethod"},
      {{u"1.2$00", u"2.0$00", u"no dollar"}, u"czSecurity/importConnection/newerEncryptionMethod"},
  };
  for (const auto& run : runs) {
    EXPECT_EXIT(
        {
          bool refused = true;
          for (const char16_t* stored : run.stored) {
            CString text(stored);
            // These refusals come before DecryptCredential cuts off the label, so the text must be
            // unchanged. The "no dollar" in the second run would raise the other message if the
            // two did not share a flag.
            refused = refused && !DecryptCredential(text, kStartUp) && text == CString(stored);
          }
          const bool once = shownMessages == std::vector<CString>{Message(run.message)};
          std::exit(refused && once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << pl::ToUtf8(CString(run.message));
  }
}

TEST_F(SitePasswords, TheScrambledFormCarriesEveryEightBitTextOfAnyLength) {
  CString longText;
  // 37 and 255 have no common factor, so the first 255 characters cover each code from 1 to 255
  // once. A length of 300 carries the position past 256, where the offset wraps.
  for (int i = 0; i < 300; ++i) longText += static_cast<char16_t>(1 + (i * 37) % 255);
  const struct {
    CString plain;
    const char16_t* scrambled;  // null: only the round trip
  } cases[] = {
      {u"", u""},          {u"abc", u"616365"}, {u"password", u"706275767B74786B"}, {u"\u00E9t\u00E9", u"E975EB"},
      {longText, nullptr},
  };
  for (const auto& c : cases) {
    CString text = c.plain;
    ASSERT_TRUE(ScrambleCredential(text));
    if (c.scrambled) {
      EXPECT_EQ(text, CString(c.scrambled));
    }
    EXPECT_EQ(text.GetLength(), c.plain.GetLength() * 2);
    ASSERT_TRUE(UnscrambleCredential(text));
    EXPECT_EQ(text, c.plain);
  }
  CString wide(u"pw\u4E16");
  EXPECT_FALSE(ScrambleCredential(wide)) << "a code above 255 has no scrambled form";
  EXPECT_EQ(wide, CString(u"pw\u4E16"));
  // In turn: an odd length, a character that is no digit, a lower-case digit, and a space within
  // an even length.
  for (const char16_t* bad : {u"6", u"6G", u"a1", u"61 3"}) {
    CString text(bad);
    EXPECT_FALSE(UnscrambleCredential(text)) << pl::ToUtf8(bad);
    EXPECT_EQ(text, CString(bad));
  }
}

TEST_F(SitePasswords, TheProgramsSealHasItsOwnLabelAndOpensEveryFormUnderThePassword) {
  const CString password(kStartUp);
  for (const char16_t* plain : {u"", u"ftp.example.test", u"h\u00E9llo \u4E16\u754C"}) {
    CString text(plain);
    ASSERT_TRUE(SealWithPassword(text, password));
    const CString sealed = text;
    EXPECT_EQ(sealed.Left(4), CString(u"qs1$"));
    EXPECT_TRUE(IsStartUpPasswordForm(sealed));
    // Sealing the same text twice must differ, or the salt and nonce would be repeating.
    CString again(plain);
    SealWithPassword(again, password);
    EXPECT_NE(again, sealed) << "a fresh salt and nonce each time";
    // The failed attempt must leave the text alone, because the same variable is then opened with
    // the right password.
    EXPECT_FALSE(OpenWithPassword(text, u"wrong"));
    EXPECT_EQ(text, sealed);
    ASSERT_TRUE(OpenWithPassword(text, password));
    EXPECT_EQ(text, CString(plain));
  }
  CString none(u"secret");
  EXPECT_FALSE(SealWithPassword(none, CString()));
  EXPECT_EQ(none, CString(u"secret"));

  const struct {
    CString stored;
    const char16_t* plain;
  } older[] = {
      {CString(kGenuineWide), u"secret \u00E9"},
      {CString(kGenuineNarrow), u"caf\u00E9"},
      {EarlierSeal(u"an earlier seal", password), u"an earlier seal"},
  };
  // All three begin with an older label; the last one opens only by its tag, the others only
  // through DecryptCredential.
  for (const auto& c : older) {
    CString text = c.stored;
    ASSERT_TRUE(OpenWithPassword(text, password)) << pl::ToUtf8(c.stored.View());
    EXPECT_EQ(text, CString(c.plain));
  }
  CString flipped = EarlierSeal(u"x", password);
  // Index 10 is the seventh digit after the four-character prefix, within the salt, so a different
  // key results and the tag fails. The value is 2 + 44 = 46 bytes, no whole number of AES blocks,
  // so the AES-CBC reading tried next fails as well.
  flipped.SetAt(10, flipped[10] == u'0' ? u'1' : u'0');
  const CString stored = flipped;
  EXPECT_FALSE(OpenWithPassword(flipped, password));
  EXPECT_EQ(flipped, stored);
  EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
