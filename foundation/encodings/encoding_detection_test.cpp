/*
 * Checks how a code page is found from bytes, from the single steps (marks, XML declarations,
 * charset names) up to the full cascade, which is run both over a whole buffer and over the same
 * bytes fed in pieces. The mark and declaration-copy tests depend on their input alone and run
 * without setup. Tests that turn a charset name into a code page use the fixture, because the
 * multi-language service must be running first and because the user-interface character set, which
 * decides whether the Japanese detector takes part, outlives a test.
 */
#include "foundation/encodings/encoding_detection.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"

namespace {

struct EncodingDetectionTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
    // A Japanese override left in place would let the Japanese detector into the tests that
    // follow.
    OverrideUICharSet(ANSI_CHARSET);
  }
};

// Points into the string, so the string must outlive the call that reads the bytes.
const BYTE* B(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }
// Counts embedded NUL bytes too, which the UTF-16 and UTF-32 cases depend on.
int N(const std::string& s) { return static_cast<int>(s.size()); }

TEST(ByteOrderMarks, SniffMeasureAndWrite) {
  struct Case {
    std::string bytes;
    int codePage;  // -1: none
    int length;
  };
  // Entries with NUL bytes give their length, since a bare literal would end at the first NUL. FF
  // FE begins both the UTF-16 and the UTF-32 little-endian mark: with 00 00 after it the answer is
  // 12000 and 4 bytes; with 41 00, or with a single 00 left, it is 1200 and 2 bytes.
  const Case cases[] = {
      {std::string("\xFF\xFE\x00\x00", 4), 12000, 4},
      {std::string("\x00\x00\xFE\xFF", 4), 12001, 4},
      {std::string("\xFF\xFE\x41\x00", 4), 1200, 2},
      {"\xFE\xFF", 1201, 2},
      {"\xEF\xBB\xBF<", 65001, 3},
      {"\xEF\xBB", -1, 0},
      {std::string("\xFF\xFE\x00", 3), 1200, 2},
      {"<html>", -1, 0},
  };
  for (const Case& c : cases) {
    int codePage = -1;
    EXPECT_EQ(SniffByteOrderMark(B(c.bytes), N(c.bytes), codePage), c.codePage != -1) << c.codePage;
    EXPECT_EQ(codePage, c.codePage);
    EXPECT_EQ(ByteOrderMarkLength(B(c.bytes), N(c.bytes)), c.length);
  }
  BYTE buffer[4] = {0, 0, 0, 0};
  // A two-byte mark does not fit a capacity of 1, so the buffer stays as it was and 0 comes back.
  EXPECT_EQ(WriteByteOrderMark(buffer, 1, 1200), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(WriteByteOrderMark(buffer, 4, 12001), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), std::string("\x00\x00\xFE\xFF", 4));
  EXPECT_EQ(WriteByteOrderMark(buffer, 4, 1252), 0);
}

TEST(XmlDeclarations, CopiedFromTheVeryStartThroughTheirEnd) {
  const std::string text = "<?xml version=\"1.0\"?><a/>";
  char16_t wide[64];
  EXPECT_EQ(CopyXmlDeclaration(B(text), N(text), wide, 64), 21);
  // The 22nd character is the '<' of the element, copied along with the 21 of the declaration.
  EXPECT_EQ(std::u16string(wide, 22), u"<?xml version=\"1.0\"?><");
  BYTE cut[8];
  // A capacity of 8 cuts the 21 characters to 7.
  EXPECT_EQ(CopyXmlDeclaration(B(text), N(text), cut, 8), 7);
  const std::string marked = "\xEF\xBB\xBF" + text;
  // The mark moves the declaration to position 3, so the plain copy finds none and the AfterBOM
  // one does.
  EXPECT_EQ(CopyXmlDeclaration(B(marked), N(marked), wide, 64), 0);
  EXPECT_EQ(CopyXmlDeclarationAfterBOM(B(marked), N(marked), wide, 64), 21);
  const std::string open = "<?xml version=\"1.0\"";
  // Without a closing "?>" there is no declaration, however much room the destination has.
  EXPECT_EQ(CopyXmlDeclarationAfterBOM(B(open), N(open), wide, 64), 0);
  EXPECT_EQ(CopyXmlDeclaration(u" <?xml?>", 8, wide, 64), 0);
  EXPECT_EQ(CopyXmlDeclaration(u"<?xml?>", 7, wide, 64), 7);
  EXPECT_EQ(wide[7], u'\0') << "the character after the source's end";
}

TEST_F(EncodingDetectionTest, CharsetNamesFromDeclarations) {
  struct Case {
    std::u16string text;
    int codePage;  // -1: not found
  };
  // The value may stand bare or in quotes, with or without a keyword before it. The last entry is
  // well formed and fails because the service does not know the name.
  const Case cases[] = {
      {u"text/html; charset=Shift_JIS", 932},
      {u"text/html; charset=\"iso-8859-2\"", 28592},
      {u"<?xml version=\"1.0\" encoding='EUC-JP'?>", 51932},
      {u"euc-kr", 949},
      {u"ks_c_5601-1987", 949},
      {u"iso-x-sjis", 932},
      {u" \"utf-8\";", 65001},
      {u"charset=no-such-thing", -1},
  };
  for (const Case& c : cases) {
    int codePage = -1;
    EXPECT_EQ(CharsetNameToCodePage(c.text.data(), int(c.text.size()), codePage), c.codePage != -1);
    EXPECT_EQ(codePage, c.codePage) << std::string(c.text.begin(), c.text.end());
  }
  // Released ahead of TearDown, which releases it again.
  ReleaseMultiLanguageService();
  int codePage = -1;
  EXPECT_FALSE(CharsetNameToCodePage(u"utf-8", 5, codePage)) << "nothing is known without the service";
}

TEST_F(EncodingDetectionTest, CascadeFindsMarksDeclarationsAndPatterns) {
  struct Case {
    const char* name;
    std::string bytes;
    bool detectFurther;
    int codePage;  // -1: not found
  };
  // The default passed in is 1250, so that result means the bytes were plain ASCII and nothing
  // else was found. An @charset rule counts after white space but not after a comment. A lone 0x85
  // is invalid UTF-8 and turns the default into -1; 0xE9 followed by a blank does the same, but
  // there the content guess may still answer.
  const Case cases[] = {
      {"UTF-32 mark", std::string("\xFF\xFE\x00\x00<\x00\x00\x00", 8), false, 12000},
      {"XML declaration", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", false, 932},
      {"style sheet", " \r\n@charset \"utf-8\";\nbody{}", false, 65001},
      {"rule after a comment", "/* x */@charset \"iso-8859-2\";", false, 1250},
      {"meta charset", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">", false,
       932},
      {"blank after the equals sign", "<meta content=\"text/html; charset= Shift_JIS\">", false, 1250},
      {"head ends first", "<head></head><meta charset=euc-jp>", false, 1250},
      {"plain ASCII", "<p>plain</p>", false, 1250},
      {"form feed", "<p>page\fbreak</p>", false, 65001},
      {"UTF-8 text", "caf\xC3\xA9", false, 65001},
      {"XML without encoding, not further", "<?xml version=\"1.0\"?>\x85", false, -1},
      {"undecided, guessed further", "<?xml version=\"1.0\"?>caf\xE9 \x85", true, 1252},
  };
  for (const Case& c : cases) {
    int codePage = -1;
    const bool found = DetectBufferCodePage(B(c.bytes), N(c.bytes), codePage, 1250, c.detectFurther);
    EXPECT_EQ(found, c.codePage != -1) << c.name;
    EXPECT_EQ(codePage, c.codePage) << c.name;
    // Fed in pieces, the same answer; only the content guess needs the
    // bytes whole.
    for (size_t piece : {1, 3, 1000}) {
      // Pieces of 1 and 3 split marks, keywords and multi-byte characters between calls; 1000 is
      // longer than each case and hands it over at once.
      StreamedCodePageDetection streamed(1250, c.detectFurther);
      for (size_t at = 0; at < c.bytes.size(); at += piece) streamed.Feed(std::string_view(c.bytes).substr(at, piece));
      int streamedCodePage = -1;
      const auto outcome = streamed.Finish(streamedCodePage);
      if (outcome == StreamedCodePageDetection::Outcome::kNeedsWholeBytes) {
        EXPECT_TRUE(c.detectFurther) << c.name;
        continue;
      }
      EXPECT_EQ(outcome == StreamedCodePageDetection::Outcome::kFound, found) << c.name;
      if (found) {
        EXPECT_EQ(streamedCodePage, c.codePage) << c.name << " in pieces of " << piece;
      }
    }
  }
}

// Past the head, the detectors still see every byte; a declaration that has
// not closed within the head needs the whole bytes.
TEST_F(EncodingDetectionTest, StreamedDetectionLooksPastItsHead) {
  // 65536 + 10 letters fill the head by themselves, so the C3 A9 fed next lies wholly past it.
  const std::string text(StreamedCodePageDetection::kHeadBytes + 10, 'a');
  int codePage = -1;
  StreamedCodePageDetection utf8(1250, false);
  utf8.Feed(text);
  utf8.Feed("caf\xC3\xA9");
  EXPECT_EQ(utf8.Finish(codePage), StreamedCodePageDetection::Outcome::kFound);
  EXPECT_EQ(codePage, 65001);

  StreamedCodePageDetection longDeclaration(1250, false);
  // The "?>" comes after more than 65546 characters, so the head holds an opened declaration whose
  // encoding is still out of sight.
  longDeclaration.Feed("<?xml version=\"1.0\" " + text + " encoding=\"Shift_JIS\"?>");
  EXPECT_EQ(longDeclaration.Finish(codePage), StreamedCodePageDetection::Outcome::kNeedsWholeBytes);
}

TEST_F(EncodingDetectionTest, JapaneseDetectorTakesPartOnlyUnderAJapaneseInterface) {
  // A4 puts the Japanese detector in state 4, A2 and the next two A4 leave it there, and F0
  // decides 51932. The UTF-8 detector fails on the first byte, since A4 cannot start a sequence.
  const std::string eucJapanese = "\xA4\xA2\xA4\xA4\xF0\xA1";  // invalid as UTF-8
  int codePage = -1;
  // The flag is set but the interface is not Japanese yet, so the failed UTF-8 detector leaves no
  // result.
  EXPECT_FALSE(RunEncodingDetectors(B(eucJapanese), N(eucJapanese), codePage, 1252, true));
  OverrideUICharSet(SHIFTJIS_CHARSET);
  ASSERT_TRUE(RunEncodingDetectors(B(eucJapanese), N(eucJapanese), codePage, 1252, true));
  EXPECT_EQ(codePage, 51932);
  EXPECT_FALSE(RunEncodingDetectors(B(eucJapanese), N(eucJapanese), codePage, 1252, false));
  const std::string jis = "\x1B$B$\"\x1B(B";
  ASSERT_TRUE(RunEncodingDetectors(B(jis), N(jis), codePage, 1252, true));
  EXPECT_EQ(codePage, 65001) << "the escape byte is a control character to the UTF-8 detector";
  // No bytes at all is a failure, unlike plain ASCII, which would give the 1252 passed in.
  EXPECT_FALSE(RunEncodingDetectors(nullptr, 0, codePage, 1252, true));
}

}  // namespace
