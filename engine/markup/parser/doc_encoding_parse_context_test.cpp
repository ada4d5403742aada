/*
 * Checks detection on texts held in memory and on real files, covering declared, guessed and
 * default results. The fixture fills the encoding tables before each test and releases the
 * language service afterwards, since detection looks up its default page there. The file test also
 * looks at how far the file was read, which shows whether the scan stopped early.
 */
#include "engine/markup/parser/doc_encoding_parse_context.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

struct DocEncodingTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
    GetEncodingTable().Fill();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
  EntityEncoder encoder{nullptr, -1};
};

TEST_F(DocEncodingTest, FindsTheDeclaredCharsetOfTexts) {
  struct Case {
    const char* name;
    std::u16string page;
    int codePage;
    bool declared;
  };
  // In the script case the big5 meta sits in raw text and must be passed over, so the later utf-8
  // one gives 65001. The unquoted XML encoding counts as declared although its page comes from the
  // guess. In the last case each character stands for one byte, so U+00C3 U+00A9 is the UTF-8 form
  // of one accented letter.
  const Case cases[] = {
      {"meta in the head",
       u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></head>", 932, true},
      {"lower-case content", u"<META content='text/html; charset=euc-kr'>", 949, true},
      {"meta after the body start", u"<body><p>text</p><meta content=\"text/html; charset=big5\">", 950, true},
      {"inside a script", u"<script>x='<meta content=\"charset=big5\">'</script><meta content=\"charset=utf-8\">",
       65001, true},
      {"XML declaration", u"<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a/>", 28592, true},
      {"unquoted XML encoding: guessed", u"<?xml version=\"1.0\" encoding=utf-8?><a/>", 1252, true},
      {"nothing declared, ASCII", u"<p>plain</p>", 1252, false},
      {"nothing declared, UTF-8 bytes", u"<p>caf\u00C3\u00A9 cr\u00C3\u00A8me</p>", 65001, false},
  };
  for (const Case& c : cases) {
    DocEncodingParseContext context(&encoder);
    // Starts as the opposite of the expected value, so the check fails if the detector leaves it
    // untouched.
    bool declared = !c.declared;
    EXPECT_EQ(context.DetectTextEncoding(c.page, declared), c.codePage) << c.name;
    EXPECT_EQ(declared, c.declared) << c.name;
  }
}

TEST_F(DocEncodingTest, StopsReadingAFileAtTheDeclaration) {
  pl::ScratchFolder scratch;
  // The declaration is at the front and the padding brings the page to at least 10000 bytes, so
  // the read position can show that the rest was left alone.
  std::string page = "<html><head><meta content=\"text/html; charset=Shift_JIS\"></head><body>";
  while (page.size() < 10000) page += "\x82\xA0\x82\xA2 ";
  const std::string path = scratch.Write("page.htm", page);
  TLFile file(CString(pl::FromUtf8(path)), CFile::modeRead, 65001);
  TLFileWrapper wrapper(&file);
  DocEncodingParseContext context(&encoder);
  bool declared = false;
  EXPECT_EQ(context.DetectFileEncoding(&wrapper, declared), 932);
  EXPECT_TRUE(declared);
  EXPECT_FALSE(context.WasGuessed());
  EXPECT_EQ(wrapper.GetPosition(), 2048u) << "one block was enough";

  // No declaration here, but the two bytes C3 AF form a valid UTF-8 sequence for the guess to
  // find. The variable declared is still true from the first half, so the later check proves it is
  // written again.
  const std::string undeclared = scratch.Write("plain.htm", "<p>na\xC3\xAFve</p>");
  TLFile plain(CString(pl::FromUtf8(undeclared)), CFile::modeRead, 65001);
  TLFileWrapper plainWrapper(&plain);
  DocEncodingParseContext guessing(&encoder);
  EXPECT_EQ(guessing.DetectFileEncoding(&plainWrapper, declared), 65001);
  EXPECT_FALSE(declared);
  EXPECT_TRUE(guessing.WasGuessed());
}

}  // namespace
