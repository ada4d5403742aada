/*
 * Runs the wrapper over the kinds of file it treats differently: memory files as wide text, plain
 * files through a text file on the same handle, and text files used directly. The free functions
 * are checked beside the wrapper's methods, so both routes must agree on code pages, marks and
 * positions. Detection results go into a variable preset to -1, which shows whether a call wrote
 * to it. The fixture sets up the encoding services before each test and releases them afterwards.
 */
#include "foundation/files/tl_file_wrapper.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/mem_file.h"
#include "platform/fs/scratch_folder.h"
#include "platform/text/multibyte.h"

namespace {

using text_testing::Wide;

// Answers just id 2101 and reports other ids as not found. The fallback test depends on this
// string to make code page 932 the interface's.
bool LoadJapaneseUI(HINSTANCE, UINT id, std::u16string& text) {
  if (id != 2101) return false;
  text = u"jpn";
  return true;
}

// The loader is put back only if a test replaced it: savedLoader stays empty until a test stores
// the previous loader there.
struct WrapperTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
    if (savedLoader) pl::SetStringResourceLoader(*savedLoader);
  }
  std::optional<pl::StringResourceLoader> savedLoader;
  pl::ScratchFolder scratch;
};

// A memory file holding wide text.
struct WideMemory {
  // The file works on the string's own buffer, so text_ is declared before file and is destroyed
  // after it. The size is in bytes, two for each UTF-16 unit, without the terminating NUL.
  explicit WideMemory(std::u16string text) : text_(std::move(text)) {
    file.Attach(reinterpret_cast<BYTE*>(text_.data()), UINT(text_.size() * 2));
  }
  std::u16string text_;
  CMemFile file;
};

TEST_F(WrapperTest, MemoryFilesAreWideTextWithoutCodePage) {
  // The explicit length 5 keeps the embedded NUL and what follows it. Reading stops at that NUL,
  // so two characters, or 4 bytes, are counted.
  WideMemory memory(std::u16string(u"ab\0cd", 5));
  TLFileWrapper wrapper(&memory.file);
  EXPECT_EQ(wrapper.GetFile(), &memory.file);
  CString text;
  EXPECT_EQ(wrapper.ReadText(text), 4);
  EXPECT_EQ(text, u"ab");
  EXPECT_EQ(wrapper.GetCodePage(), 1200);
  wrapper.SetCodePage(65001);
  // A memory file keeps 1200 whatever code page is set.
  EXPECT_EQ(wrapper.GetCodePage(), 1200);
  EXPECT_FALSE(wrapper.SetCodePageByBOM());
  EXPECT_FALSE(wrapper.SetCodePageByContent());
  EXPECT_FALSE(wrapper.HasBOM());
  int codePage = -1;
  EXPECT_TRUE(DetectFileCodePage(&memory.file, codePage));
  EXPECT_EQ(codePage, 1200);

  WideMemory declared(u"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>");
  TLFileWrapper xml(&declared.file);
  CString declaration;
  ASSERT_TRUE(xml.ReadXmlDeclaration(declaration));
  EXPECT_EQ(declaration, u"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  EXPECT_TRUE(xml.HasXmlDeclaration());
  ASSERT_TRUE(CodePageOfFileXmlDeclaration(&declared.file, codePage));
  EXPECT_EQ(codePage, 65001);

  // A mark is skipped where the file stands, not only at its start.
  WideMemory marked(u"x\uFEFFy");
  // Two bytes are one character, so the file now stands on the mark. Skipping it moves the
  // position from 2 to 4, where y begins.
  marked.file.Seek(2, CFile::begin);
  TLFileWrapper skipping(&marked.file);
  skipping.SkipBOM();
  EXPECT_EQ(skipping.GetPosition(), 4u);
  char16_t rest;
  EXPECT_EQ(skipping.ReadRaw(&rest, 2), 2u);
  EXPECT_EQ(rest, u'y');
  WideMemory unmarked(u"xyzw");
  unmarked.file.Seek(2, CFile::begin);
  SkipFileBOM(&unmarked.file);
  // With no mark at the position, the look ahead must leave the file where it was.
  EXPECT_EQ(unmarked.file.GetPosition(), 2u);
}

TEST_F(WrapperTest, PlainFilesGoThroughAUTF8TextFileOnTheirHandle) {
  const std::string path = scratch.Write("plain.txt", "caf\xC3\xA9\n");
  CFile plain(Wide(path), CFile::modeReadWrite);
  {
    // The inner scope ends the wrapper and its copy while the plain file is still open, so the
    // write after it tests who owns the handle.
    TLFileWrapper wrapper(&plain);
    TLFile* text = DYNAMIC_DOWNCAST(TLFile, wrapper.GetFile());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(wrapper.GetFile(), &plain);
    EXPECT_EQ(wrapper.GetFilePath(), plain.GetFilePath());
    CString read;
    // Six bytes give five characters, because C3 A9 decodes to one.
    EXPECT_EQ(wrapper.ReadText(read), 5);
    EXPECT_EQ(read, u"caf\u00E9\n");
    EXPECT_EQ(wrapper.GetCodePage(), 65001);
    wrapper.Seek(0, CFile::end);
    // The count is in characters, not bytes: this one character becomes the three bytes E3 81 82
    // in the file.
    wrapper.Write(u"\u3042", 1);
    TLFileWrapper shared = wrapper;  // copies share the one text file
    EXPECT_EQ(shared.GetFile(), wrapper.GetFile());
  }
  // The plain file is still open after the wrapper's text file is gone.
  plain.Write("!", 1);
  plain.Close();
  // The exclamation mark comes after the three encoded bytes, so the wrapper's text must have
  // reached the file and moved the shared position before the plain write.
  EXPECT_EQ(pl::ScratchFolder::Read(path), "caf\xC3\xA9\n\xE3\x81\x82!");

  TLFile own(Wide(path), CFile::modeRead, 65001);
  TLFileWrapper onText(&own);
  EXPECT_EQ(onText.GetFile(), &own);
  EXPECT_FALSE(onText.HasBOM());
  int codePage = -1;
  ASSERT_TRUE(DetectFileCodePage(&own, codePage));
  EXPECT_EQ(codePage, 65001);
  BYTE start[3];
  EXPECT_EQ(PeekFile(&own, start, 3), 3u);
  // Peeking at three bytes must not move the position.
  EXPECT_EQ(own.GetPosition(), 0u);
}

TEST_F(WrapperTest, UIFallbackDecidesUndetectableText) {
  savedLoader = pl::SetStringResourceLoader(LoadJapaneseUI);
  // Not UTF-8, no declaration, too short for a guess: with the fallback the
  // interface's code page, without it the default encoding's.
  const std::string bytes = "\xE9t\xE9";
  const std::string path = scratch.Write("undecided.txt", bytes);
  char16_t expected[4];
  // The expected text comes from the converter itself, since the last E9 is a lead byte with
  // nothing after it.
  const int count = MultiByteToWideChar(932, 0, bytes.data(), 3, expected, 4);
  {
    CFile plain(Wide(path), CFile::modeRead);
    CArchive archive(&plain, CArchive::load);
    TLFileWrapper wrapper(archive, 1);
    char16_t text[8];
    // The capacity is given in bytes, but the result counts characters, which is why got can serve
    // as the string's length.
    const UINT got = wrapper.Read(text, sizeof(text));
    EXPECT_EQ(std::u16string(text, got), std::u16string(expected, size_t(count)));
    archive.Close();
  }
  CFile plain(Wide(path), CFile::modeRead);
  TLFileWrapper wrapper(&plain);
  char16_t text[8];
  const UINT got = wrapper.Read(text, sizeof(text));
  EXPECT_EQ(std::u16string(text, got), u"\u00E9t\u00E9");
  int codePage = -1;
  EXPECT_FALSE(CodePageOfFileSystemDetection(&plain, codePage));
  EXPECT_FALSE(CodePageOfFileContent(&plain, codePage)) << "invalid UTF-8 and no meta charset";
  // Both failed calls must have left the preset value alone.
  EXPECT_EQ(codePage, -1);
}

}  // namespace
