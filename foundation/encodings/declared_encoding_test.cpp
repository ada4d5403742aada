/*
 * Runs both declaration searches over tables of texts and compares the result, the name and the
 * code page of each. The fixture prepares the services and the encoding table, because the
 * expected code pages come from that table.
 */
#include "foundation/encodings/declared_encoding.h"

#include <gtest/gtest.h>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"

namespace {

struct DeclaredEncodingTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    // Runs before the table is filled, and TearDown releases in the opposite order.
    InitMultiLanguageService();
    GetEncodingTable().Fill();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
};

TEST_F(DeclaredEncodingTest, XmlDeclarations) {
  struct Case {
    const char16_t* text;
    bool found;
    const char16_t* name;
    int codePage;
  };
  const Case cases[] = {
      {u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", true, u"Shift_JIS", 932},
      {u"<?xml version='1.0' ENCODING='utf-8' standalone='yes'?>", true, u"utf-8", 65001},
      {u"<?xml version=\"1.0\" encoding=utf-8?>", false, u"tf-8?>", -1},
      {u"<?xml version=\"1.0\" encoding=\"no-such\"?>", false, u"no-such", -1},
  };
  for (const Case& c : cases) {
    CString name;
    int codePage = 0;
    // The message prints the text's length to tell the failing case.
    EXPECT_EQ(SniffXmlDeclEncoding(c.text, name, codePage), c.found) << std::u16string(c.text).size();
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(codePage, c.codePage);
  }
  // Marker values: without "encoding=" both outputs must come back untouched.
  CString name = u"kept";
  int codePage = 7;
  EXPECT_FALSE(SniffXmlDeclEncoding(u"<?xml version=\"1.0\"?>", name, codePage));
  EXPECT_EQ(name, u"kept");
  EXPECT_EQ(codePage, 7);
}

TEST_F(DeclaredEncodingTest, CharsetDeclarations) {
  struct Case {
    const char16_t* text;
    bool found;
    const char16_t* name;
    int codePage;
  };
  const Case cases[] = {
      {u"text/html; charset=Shift_JIS", true, u"Shift_JIS", 932},
      {u"text/html; CHARSET= \"euc-kr\" x", true, u"euc-kr", 949},
      {u"charset:utf-8 charset=shift_jis", true, u"utf-8", 65001},
      {u"x charset=big5 charset:utf-8", true, u"big5", 950},
      {u"text/html; charset=", false, u"", 0},
      {u"text/html; charset=nothing-known", false, u"nothing-known", -1},
  };
  for (const Case& c : cases) {
    CString name;
    // Starts at 0 to tell the two failures apart: an empty declaration leaves the 0, an unknown
    // name writes -1.
    int codePage = 0;
    EXPECT_EQ(SniffCharsetDeclaration(c.text, name, codePage), c.found) << std::u16string(c.text).size();
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(codePage, c.codePage);
  }
}

}  // namespace
