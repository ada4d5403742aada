#include "SiteFTP/definitions/site_passwords.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"

namespace {

std::vector<CString> shownMessages;

int RecordMessage(LPCTSTR text, UINT, UINT) {
  shownMessages.emplace_back(text);
  return IDOK;
}

class SitePasswords : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/sites.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/sites.xml"));
    LoadStringTables();
    shownMessages.clear();
    pl::SetAfxMessageBoxHandler(RecordMessage);
  }
  void TearDown() override {
    pl::SetAfxMessageBoxHandler(nullptr);
    ConfigurationTest::TearDown();
  }
};

TEST_F(SitePasswords, EncryptedTextsOpenOnlyWithTheirPasswordAndUnchanged) {
  const CString password(u"start-up pw");
  for (const char16_t* plain :
       {u"", u"ftp.example.test", u"h\u00E9llo \u4E16\u754C", u"a much longer secret, 40 chars"}) {
    CString text(plain);
    ASSERT_EQ(EncryptWithPassword(text, password), 1);
    const CString sealed = text;
    EXPECT_EQ(sealed.Left(4), CString(u"1.1$"));
    EXPECT_EQ(sealed.Mid(4).SpanIncluding(u"0123456789ABCDEF"), sealed.Mid(4));
    if (*plain) {
      EXPECT_EQ(sealed.Find(plain), -1);
    }
    CString again(plain);
    EncryptWithPassword(again, password);
    EXPECT_NE(again, sealed);

    EXPECT_FALSE(DecryptWithPassword(text, CString(u"wrong")));
    EXPECT_EQ(text, sealed);
    ASSERT_TRUE(DecryptWithPassword(text, password));
    EXPECT_EQ(text, CString(plain));
  }
  CString unchanged(u"secret");
  EXPECT_EQ(EncryptWithPassword(unchanged, CString()), 0);
  EXPECT_EQ(unchanged, CString(u"secret"));
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(SitePasswords, ChangedEmptyOrForeignFormsStayAsStoredAndUnknownMethodsAreReportedOnce) {
  const CString password(u"pw");
  CString sealed(u"host");
  EncryptWithPassword(sealed, password);
  CString flipped = sealed;
  flipped.SetAt(10, flipped[10] == u'0' ? u'1' : u'0');
  const struct {
    CString stored;
    CString password;
    const char16_t* message;  // null: refused quietly
  } cases[] = {
      {flipped, password, nullptr},
      {sealed.Left(sealed.GetLength() - 2), password, nullptr},
      {sealed.Left(sealed.GetLength() - 1), password, nullptr},
      {CString(u"1.0") + sealed.Mid(3), password, nullptr},
      {CString(u"1.1$ZZ"), password, nullptr},
      {CString(), password, nullptr},
      {sealed, CString(), nullptr},
      {CString(u"2.0$00"), password, u"czSecurity/importConnection/newerEncryptionMethod"},
      {CString(u"1.2$00"), password, u"czSecurity/importConnection/newerEncryptionMethod"},
      {CString(u"no dollar"), password, u"czSecurity/importConnection/unknownEncryptionMethod"},
      {CString(u"x.y$00"), password, u"czSecurity/importConnection/unknownEncryptionMethod"},
  };
  std::vector<CString> expected;
  for (const auto& c : cases) {
    CString text = c.stored;
    EXPECT_FALSE(DecryptWithPassword(text, c.password)) << pl::ToUtf8(c.stored.View());
    EXPECT_EQ(text, c.stored);
    CString message;
    if (c.message &&
        std::find(expected.begin(), expected.end(), GetLocalizedString(message, c.message)) == expected.end()) {
      expected.push_back(message);
    }
  }
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_NE(expected[0], CString(u"czSecurity/importConnection/newerEncryptionMethod"));
  EXPECT_EQ(shownMessages, expected);
}

TEST_F(SitePasswords, ScrambledPasswordsUnscrambleForMigration) {
  const struct {
    const char16_t* plain;
    const char16_t* scrambled;
  } cases[] = {
      {u"", u""},
      {u"abc", u"616365"},
      {u"\u00E9t\u00E9", u"FFFFFFE975FFFFFFEB"},
  };
  for (const auto& c : cases) {
    CString text(c.plain);
    EXPECT_EQ(ScramblePassword(text), 1);
    EXPECT_EQ(text, CString(c.scrambled));
    ASSERT_TRUE(UnscramblePassword(text));
    EXPECT_EQ(text, CString(c.plain));
  }
  for (const char16_t* bad : {u"6", u"6G", u"FFFFFFE", u"a1"}) {
    CString text(bad);
    EXPECT_FALSE(UnscramblePassword(text)) << pl::ToUtf8(bad);
    EXPECT_EQ(text, CString(bad));
  }
}

}  // namespace
