/*
 * Runs TLFile and the whole-file reading functions against real files in a scratch folder and
 * compares bytes, characters and code pages. Writing tests create a file, let it close, then read
 * the raw bytes back; reading tests lay down exact bytes first and open them through TLFile. The
 * code page given to a constructor is only a starting value that detection may replace, so tests
 * that need a certain decoding call SetCodePage before the first read. The last test joins both
 * directions with large texts.
 */
#include "foundation/files/tl_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/text/multibyte.h"

namespace {

using text_testing::Wide;

// Yields a plain bool, so a failed check on megabytes of text prints a short message and not both
// strings.
bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// The first conversion has no output buffer and only counts the bytes; the second fills a string
// of exactly that size, with no NUL counted.
std::string Encode(UINT codePage, std::u16string_view text) {
  const int n = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size_t(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

struct TLFileTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
  // Writes through a new file of the code page and returns the bytes.
  std::string Written(int codePage, void (*write)(TLFile&)) {
    const std::string path = scratch / "written.txt";
    {
      // The inner scope closes the file before its bytes are read back, so nothing is left
      // unwritten in the object.
      TLFile file(Wide(path), CFile::modeCreate | CFile::modeWrite, codePage);
      write(file);
    }
    return pl::ScratchFolder::Read(path);
  }
  pl::ScratchFolder scratch;
};

TEST_F(TLFileTest, WritingMakesEveryLineBreakCRLF) {
  struct Case {
    const char16_t* text;
    std::string bytes;
  };
  // A break is CR, LF, CRLF or LFCR, and a closing one is added only when the text lacks it. In
  // the last case CR ends "a", CRLF ends "b", the lone LF makes an empty line, and "c" gets the
  // added break.
  const Case cases[] = {
      {u"", "\r\n"},
      {u"a\nb", "a\r\nb\r\n"},
      {u"a\r\n", "a\r\n"},
      {u"a\n\rb", "a\r\nb\r\n"},
      {u"a\rb\r\n\nc", "a\r\nb\r\n\r\nc\r\n"},
  };
  for (const Case& c : cases) {
    const std::string path = scratch / "lines.txt";
    {
      TLFile file(Wide(path), CFile::modeCreate | CFile::modeWrite, 65001);
      file.WriteString(c.text);
    }
    EXPECT_EQ(pl::ScratchFolder::Read(path), c.bytes) << std::u16string(c.text).size();
  }
  // The count is in characters, not bytes: 3 leaves out the "!" and gives nine UTF-8 bytes, and
  // Write adds no closing break.
  EXPECT_EQ(Written(65001, [](TLFile& f) { f.Write(u"\u3042\u3044\u3046!", 3); }),
            "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");
  EXPECT_EQ(Written(1200, [](TLFile& f) { f.WriteString(u"a"); }), std::string("a\0\r\0\n\0", 6))
      << "breaks are made in the code page";
  EXPECT_EQ(Written(932, [](TLFile& f) { f.WriteText(u"\u3042\n", 2, FALSE); }), "\x82\xA0\r\n");
  EXPECT_EQ(Written(65001, [](TLFile& f) { f.WriteRawString("raw\n"); }), "raw\n");
}

TEST_F(TLFileTest, ByteOrderMarksWrittenSkippedAndTested) {
  EXPECT_EQ(Written(65001, [](TLFile& f) { f.WriteBOM(); }), "\xEF\xBB\xBF");
  EXPECT_EQ(Written(1200, [](TLFile& f) { f.WriteBOM(); }), "\xFF\xFE") << "a UTF-16 text keeps its mark";
  EXPECT_EQ(Written(12001, [](TLFile& f) { f.WriteBOM(); }), std::string("\x00\x00\xFE\xFF", 4));
  EXPECT_EQ(Written(1252, [](TLFile& f) { f.WriteBOM(); }), "");

  // A file of just the UTF-8 mark: Read needs four bytes to skip it.
  const std::string markOnly = scratch.Write("mark.txt", "\xEF\xBB\xBF");
  {
    TLFile file(Wide(markOnly), CFile::modeRead, 65001);
    char16_t text[8];
    // Read takes its capacity in bytes but returns characters, so the undisturbed three-byte mark
    // counts as one. ReadText below does recognise it and starts from the beginning although Read
    // has moved the position.
    ASSERT_EQ(file.Read(text, sizeof(text)), 1u);
    EXPECT_EQ(text[0], u'\uFEFF');
    CString whole = u"stale";
    EXPECT_EQ(file.ReadText(whole, FALSE), 0);
    EXPECT_TRUE(whole.IsEmpty());
    EXPECT_FALSE(file.HasBOM()) << "ten bytes are needed";
  }
  // Three mark bytes and six letters stay one short of the ten that HasBOM and SetCodePageByBOM
  // need. The literal is split because a to f would otherwise be taken as more digits of the last
  // hex escape.
  const std::string nine = scratch.Write("nine.txt",
                                         "\xEF\xBB\xBF"
                                         "abcdef");
  const std::string ten = scratch.Write("ten.txt",
                                        "\xEF\xBB\xBF"
                                        "abcdefg");
  TLFile short9(Wide(nine), CFile::modeRead, 65001);
  EXPECT_FALSE(short9.SetCodePageByBOM());
  EXPECT_FALSE(short9.HasBOM());
  TLFile long10(Wide(ten), CFile::modeRead, 65001);
  EXPECT_TRUE(long10.HasBOM());
  ASSERT_TRUE(long10.SetCodePageByBOM());
  EXPECT_EQ(long10.CodePageState(), TLFile::kFixed);

  // A fixed code page still skips whatever mark the file starts with.
  const std::string marked = scratch.Write("marked.txt",
                                           "\xEF\xBB\xBF"
                                           "caf\xE9");
  TLFile western(Wide(marked), CFile::modeRead, 65001);
  western.SetCodePage(1252);
  CString text;
  // The UTF-8 mark is dropped although the fixed code page is 1252, and the byte E9 is then
  // decoded as 1252, which leaves four characters.
  EXPECT_EQ(western.ReadText(text, FALSE), 4);
  EXPECT_EQ(text, u"caf\u00E9");
  EXPECT_EQ(western.GetPosition(), 0u);

  BYTE bytes[4];
  int codePage = -1;
  // These bytes also begin with the two-byte UTF-16 mark FF FE, so the longer UTF-32 mark has to
  // win.
  EXPECT_EQ(MatchBOMBytes(reinterpret_cast<const BYTE*>("\xFF\xFE\x00\x00"), codePage), 4);
  EXPECT_EQ(codePage, 12000);
  codePage = -1;
  EXPECT_EQ(MatchBOMBytes(reinterpret_cast<const BYTE*>("<htm"), codePage), 0);
  EXPECT_EQ(codePage, -1);
  EXPECT_EQ(MakeBOMBytes(bytes, 4, 65001), 3);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(MakeBOMBytes(bytes, 4, 932), 0);
}

TEST_F(TLFileTest, DeterminesTheCodePageOnceFromTheContent) {
  struct Case {
    const char* name;
    std::string bytes;
    int codePage;
    std::u16string text;
  };
  const std::u16string japanese = u"日本語のテキストです。これは文字コードの判定を試すための文章です。";
  const Case cases[] = {
      {"UTF-16 with mark", std::string("\xFF\xFE") + Encode(1200, u"\u3042b"), 1200, u"\u3042b"},
      {"UTF-8 without mark", "caf\xC3\xA9", 65001, u"caf\u00E9"},
      {"meta charset", "<meta charset=\"Shift_JIS\">\x82\xA0", 932, u"<meta charset=\"Shift_JIS\">\u3042"},
      {"XML declaration", "<?xml version=\"1.0\" encoding=\"euc-jp\"?>\xA4\xA2", 51932,
       u"<?xml version=\"1.0\" encoding=\"euc-jp\"?>\u3042"},
      {"Shift-JIS by guess", Encode(932, japanese + japanese + japanese), 932, japanese + japanese + japanese},
      {"plain ASCII", "plain", 1252, u"plain"},
  };
  for (const Case& c : cases) {
    const std::string path = scratch.Write("detect.txt", c.bytes);
    CString text;
    // Both start at values that no case expects, so a result that was not written shows up as a
    // failure.
    int codePage = -1;
    bool hasBOM = true;
    EXPECT_EQ(ReadTextFileEx(Wide(path), text, codePage, hasBOM), int(c.text.size())) << c.name;
    EXPECT_EQ(codePage, c.codePage) << c.name;
    EXPECT_EQ(text.View(), c.text) << c.name;
    // This holds for the first case too: its file starts with a mark but has only six bytes, fewer
    // than the ten HasBOM asks for.
    EXPECT_FALSE(hasBOM) << c.name;
  }
  // The code page of the constructor does not survive a determination, and
  // a fixed one is never determined again.
  const std::string path = scratch.Write("fixed.txt", "caf\xC3\xA9");
  TLFile file(Wide(path), CFile::modeRead, 932);
  EXPECT_EQ(file.DetectCodePage(FALSE), 65001);
  // The bytes are valid Shift-JIS, yet the answer stays 65001, because the detection just before
  // has fixed the code page.
  EXPECT_EQ(file.DetermineCodePage(reinterpret_cast<const BYTE*>("\x82\xA0"), 2, FALSE), 65001);

  // A file made on another's handle takes its path; without one it cannot be.
  CFile bare(file.m_hFile);
  // MFC throws exceptions by pointer, and the catcher must delete them. The inner handler does
  // that and throws an int instead, which EXPECT_THROW can match without leaking the object.
  EXPECT_THROW(
      {
        try {
          TLFile onHandle(bare, 65001);
        } catch (CInvalidArgException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
  TLFile onHandle(file, 65001);
  EXPECT_EQ(onHandle.GetFilePath(), file.GetFilePath());

  CString text = u"stale";
  int codePage = 42;
  bool hasBOM = true;
  EXPECT_EQ(ReadTextFileEx(Wide(scratch / "missing.txt"), text, codePage, hasBOM), 0);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(codePage, 42);
  EXPECT_TRUE(hasBOM);
}

TEST_F(TLFileTest, SetsTheCodePageByEachMethod) {
  // The mark and the declaration disagree on purpose: reading the declaration has to step over the
  // UTF-8 mark, and setting the code page from it must give 28592, not 65001.
  const std::string xml = scratch.Write("x.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a/>");
  TLFile declared(Wide(xml), CFile::modeRead, 65001);
  CString declaration;
  ASSERT_TRUE(declared.ReadXmlDeclaration(declaration));
  EXPECT_EQ(declaration, u"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>");
  EXPECT_TRUE(declared.HasXmlDeclaration());
  ASSERT_TRUE(declared.SetCodePageByXmlDeclaration());
  EXPECT_EQ(declared.GetCodePage(), 28592);

  const std::string page = scratch.Write("p.htm", "<head><meta charset=euc-kr></head>");
  TLFile content(Wide(page), CFile::modeRead, 65001);
  EXPECT_FALSE(content.HasXmlDeclaration());
  ASSERT_TRUE(content.SetCodePageByContent());
  EXPECT_EQ(content.GetCodePage(), 949);

  std::string korean;
  for (int i = 0; i < 20; ++i)
    korean += Encode(949, u"한국어 텍스트입니다. 이것은 문자 인코딩을 판별하기 위한 문장입니다. ");
  const std::string guessed = scratch.Write("k.txt", korean);
  TLFile system(Wide(guessed), CFile::modeRead, 65001);
  ASSERT_TRUE(system.SetCodePageBySystemDetection());
  EXPECT_EQ(system.GetCodePage(), 949);
  EXPECT_EQ(system.CodePageState(), TLFile::kFixed);
}

TEST_F(TLFileTest, LinesComeWholeAndBreaksAcrossReadsCountOnce) {
  // A break pair falling across the 4095-byte reads, then a line longer
  // than one read.
  const std::string first(4094, 'a');
  const std::string second(5000, 'b');
  // With 4094 letters the CR is byte 4095 and the LF starts the next read; counting them apart
  // would add an empty line. The only empty line expected is the one between the two LFs after the
  // long line, and "end" counts though no break follows it.
  const std::string path = scratch.Write("long.txt", first + "\r\n" + second + "\n\nend");
  TLFile file(Wide(path), CFile::modeRead, 65001);
  CString line;
  std::vector<int> lengths;
  while (file.ReadString(line)) lengths.push_back(line.GetLength());
  EXPECT_EQ(lengths, (std::vector<int>{4094, 5000, 0, 3}));

  // The buffer forms give long lines in pieces.
  file.SeekToBegin();
  char raw[4096];
  ASSERT_TRUE(file.ReadRawLine(raw, sizeof(raw)));
  EXPECT_EQ(std::string(raw), first);
  ASSERT_TRUE(file.ReadRawLine(raw, sizeof(raw)));
  // One of the 4096 places goes to the NUL. The rest of the line stays for the next call, so
  // ReadLine then gets 5000 - 4095 = 905 characters.
  EXPECT_EQ(std::string(raw).size(), 4095u);
  char16_t piece[1000];
  ASSERT_TRUE(file.ReadLine(piece, 1000));
  EXPECT_EQ(std::u16string(piece).size(), 905u);
  // The returned pointer tells an empty line from the end of the file: the line gives the buffer
  // holding an empty text, the end gives nullptr.
  EXPECT_EQ(file.ReadString(piece, 1000), piece);
  EXPECT_EQ(piece[0], u'\0');
  EXPECT_EQ(file.ReadString(piece, 1000), piece);
  EXPECT_EQ(std::u16string(piece), u"end");
  EXPECT_EQ(file.ReadString(piece, 1000), nullptr);
  EXPECT_FALSE(file.ReadRawLine(raw, 1));

  // Lines of a UTF-16 file are found by character, not by byte.
  const std::string wide = scratch.Write("wide.txt", Encode(1200, u"\u0A0D\u0D0A\r\n\u3042\rz"));
  TLFile utf16(Wide(wide), CFile::modeRead, 1200);
  // The file has no mark, so the code page is fixed by hand to keep detection out of the result.
  utf16.SetCodePage(1200);
  ASSERT_TRUE(utf16.ReadString(line));
  // In little-endian order these two characters are the bytes 0D 0A 0A 0D, so a search by byte
  // would find breaks inside them.
  EXPECT_EQ(line, u"\u0A0D\u0D0A");
  ASSERT_TRUE(utf16.ReadString(line));
  EXPECT_EQ(line, u"\u3042");
  ASSERT_TRUE(utf16.ReadString(line));
  EXPECT_EQ(line, u"z");
  EXPECT_FALSE(utf16.ReadString(line));

  BOOL atEnd = FALSE;
  TLFile block(Wide(path), CFile::modeRead, 65001);
  char16_t chunk[5000];
  // The file has 9101 bytes and the buffer has room for 5000 characters, but one call gives 4096,
  // so callers must loop until atEnd.
  EXPECT_EQ(block.ReadBlock(chunk, 5000, &atEnd), 4096u);
  EXPECT_FALSE(atEnd);
}

TEST_F(TLFileTest, ReadingInChunksKeepsCharactersCutBetweenThem) {
  const std::u16string text = u"日本語 mixed テキスト ok";
  for (const int codePage : {65001, 932, 50220, 1200, 12000}) {
    SCOPED_TRACE(codePage);
    const std::string path = scratch.Write("chunks.txt", Encode(UINT(codePage), text));
    TLFile file(Wide(path), CFile::modeRead, codePage);
    file.SetCodePage(codePage);
    std::u16string read;
    // Four characters are eight bytes, so reads are small enough to cut multibyte characters. For
    // 50220 the escape sequences matter as well: the character set they select must carry over to
    // the next read.
    char16_t chunk[4];
    UINT got;
    while ((got = file.Read(chunk, sizeof(chunk))) > 0) read.append(chunk, got);
    EXPECT_EQ(read, text);
  }
  // A character cut by the end of the file is replaced, not lost.
  const std::string path = scratch.Write("cut.txt", "ab\xE3\x81");
  TLFile file(Wide(path), CFile::modeRead, 65001);
  file.SetCodePage(65001);
  char16_t chunk[16];
  // E3 81 are the first two bytes of a three-byte character; together they become one U+FFFD, not
  // one each.
  ASSERT_EQ(file.Read(chunk, sizeof(chunk)), 3u);
  EXPECT_EQ(std::u16string(chunk, 3), u"ab\uFFFD");
}

// Two megabytes of text in each encoding (ten take seconds under the
// sanitizers), written, read back whole by detection, and read again in
// chunks.
TEST_F(TLFileTest, LargeFilesReadBackAsWritten) {
  struct Case {
    int codePage;
    bool mark;
    std::u16string sample;
  };
  const Case cases[] = {
      {65001, false, u"Grüße, 日本語, 한국어 and plain words.\n"},
      {1200, true, u"Grüße, 日本語, 한국어 and plain words.\n"},
      {1252, false, u"Die Grüße aus Köln, señor, à bientôt, plain words follow here.\n"},
      {932, false, u"日本語のテキストです。これは文字コードの判定を試すための文章です。\n"},
      {51949, false, u"한국어 텍스트입니다. 이것은 문자 인코딩을 판별하기 위한 문장입니다.\n"},
  };
  constexpr size_t kBytes = 2 << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    const size_t sampleBytes = Encode(UINT(c.codePage), c.sample).size();
    std::u16string text;
    // Whole copies times the encoded size of one give the file size without encoding the growing
    // text, and the extra copy reserved covers the one that passes the limit.
    text.reserve((kBytes / sampleBytes + 1) * c.sample.size());
    while (text.size() / c.sample.size() * sampleBytes < kBytes) text += c.sample;
    const std::string path = scratch / "large.txt";
    {
      TLFile file(Wide(path), CFile::modeCreate | CFile::modeWrite, c.codePage);
      if (c.mark) file.WriteBOM();
      file.Write(text.data(), UINT(text.size()));
    }
    CString whole;
    int codePage = -1;
    ASSERT_EQ(ReadTextFileWithCodePage(Wide(path), whole, codePage), int(text.size()));
    // 51949 and 949 count as the same answer here, since detection may name Korean text by either
    // number.
    EXPECT_EQ(codePage == 51949 ? 949 : codePage, c.codePage == 51949 ? 949 : c.codePage);
    EXPECT_TRUE(SameText(whole.View(), text)) << "whole text differs";

    TLFile file(Wide(path), CFile::modeRead, 65001);
    // Uses the detected code page, not the one written with, so the chunked pass decodes just as
    // the whole read did.
    file.SetCodePage(codePage);
    std::u16string chunked;
    chunked.reserve(text.size());
    std::u16string buffer(65536, u'\0');
    UINT got;
    while ((got = file.Read(buffer.data(), UINT(buffer.size() * 2))) > 0) chunked.append(buffer.data(), got);
    EXPECT_TRUE(SameText(chunked, text)) << "chunked text differs";
  }
}

}  // namespace
