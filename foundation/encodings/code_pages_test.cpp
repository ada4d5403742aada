/*
 * Checks the character-set tables and predicates, start-up state and its override, the keyboard
 * lookup, content guessing, character classes, text search and the temporary multibyte strings.
 * The CodePagesTest fixture swaps the string resource loader for one that reads a map, so a test
 * picks the interface language by filling in numbered texts before InitCharSets. The state under
 * test is process-wide, so the fixture puts the character set and the loader back after each test.
 */
#include "foundation/encodings/code_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/encodings/char_classify.h"
#include "foundation/encodings/temp_mb_string.h"
#include "platform/text/multibyte.h"

namespace {

// Global because LoadTestText is handed no pointer to the fixture; SetUp empties it so that no
// text passes from one test to the next.
std::map<UINT, std::u16string> resourceTexts;

// An id without an entry answers false and leaves text as it was.
bool LoadTestText(HINSTANCE, UINT id, std::u16string& text) {
  const auto it = resourceTexts.find(id);
  if (it == resourceTexts.end()) return false;
  text = it->second;
  return true;
}

struct CodePagesTest : ::testing::Test {
  void SetUp() override {
    resourceTexts.clear();
    savedLoader = pl::SetStringResourceLoader(LoadTestText);
  }
  void TearDown() override {
    // The next test may not call InitCharSets, so it has to find no service objects and a Western
    // character set, whatever this test chose.
    ReleaseMultiLanguageObjects();
    OverrideUICharSet(ANSI_CHARSET);
    pl::SetStringResourceLoader(savedLoader);
  }
  pl::StringResourceLoader savedLoader = nullptr;
};

// Reserves four bytes for each UTF-16 unit, then cuts the string to the count the conversion
// reports; a failed conversion reports 0 and gives an empty string.
std::string Bytes(UINT codePage, std::u16string_view text) {
  std::string bytes(text.size() * 4, '\0');
  bytes.resize(
      static_cast<size_t>(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                              static_cast<int>(bytes.size()), nullptr, nullptr)));
  return bytes;
}

TEST(CodePageTables, MapBetweenCharSetsCodePagesAndLanguages) {
  // Bare numbers instead of the named constants, so that a constant with a wrong value fails too.
  // 2 and 255 reach 1252 through the default case.
  const std::pair<int, int> toCodePage[] = {
      {0, 1252},   {1, 1200},   {2, 1252},   {128, 932},  {129, 949},  {134, 936}, {136, 950},  {161, 1253},
      {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {255, 1252}};
  for (auto [charSet, codePage] : toCodePage) EXPECT_EQ(CharSetToCodePage(charSet), codePage) << charSet;
  const std::pair<int, int> toCharSet[] = {{874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
                                           {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162},
                                           {1255, 177}, {1256, 178}, {1257, 186}, {65001, 1},  {51932, 1}};
  for (auto [codePage, charSet] : toCharSet) EXPECT_EQ(CodePageToCharSet(codePage), charSet) << codePage;
  EXPECT_EQ(CharSetToCJKLanguage(128), 1);
  EXPECT_EQ(CharSetToCJKLanguage(136), 2);
  EXPECT_EQ(CharSetToCJKLanguage(129), 3);
  EXPECT_EQ(CharSetToCJKLanguage(134), 4);
  EXPECT_EQ(CharSetToCJKLanguage(0), 0);
  EXPECT_EQ(CharSetToLangId(2), 1033);
  EXPECT_EQ(CharSetToLangId(136), 1028);
  EXPECT_EQ(CharSetToLangId(204), 1024);

  EXPECT_TRUE(IsUnicodeCodePage(12001));
  // 65000 is UTF-7, which the predicate leaves out although it too encodes Unicode.
  EXPECT_FALSE(IsUnicodeCodePage(65000));
  EXPECT_TRUE(IsJapaneseCodePage(50220));
  EXPECT_FALSE(IsJapaneseCodePage(949));
  EXPECT_TRUE(IsCJKCodePage(51932));
  EXPECT_FALSE(IsCJKCodePage(51949));
  EXPECT_TRUE(IsDBCSCharSet(136));
  EXPECT_TRUE(IsWesternCharSet(255));
  EXPECT_FALSE(IsWesternCharSet(1));
}

TEST_F(CodePagesTest, InterfaceLanguageDecidesCodePageFontAndEastAsianFlag) {
  resourceTexts[2101] = u"deu";
  EXPECT_EQ(GetUICodePage(), 1252);
  // GetUICodePage loads the text at each call, so changing the map is enough and InitCharSets is
  // not needed yet.
  resourceTexts[2101] = u"cht";
  EXPECT_EQ(GetUICodePage(), 950);

  resourceTexts[2101] = u"enu";
  resourceTexts[3063] = u"qvl-ja-JP";
  InitCharSets();
  // Holds where the system's ANSI code page maps to ANSI_CHARSET, as 1252 does; the language text
  // plays no part in it.
  EXPECT_EQ(GetUICharSet(), ANSI_CHARSET);
  EXPECT_EQ(std::u16string(GetUIFontFaceName()), u"MS Shell Dlg 2");
  // Also fills the cached default code page, so the 932 expected after the override shows that the
  // cache was dropped.
  EXPECT_EQ(GetDefaultCodePage(), 1252);
  EXPECT_NE(GetMultiLanguage2(), nullptr);
  EXPECT_NE(GetMultiLanguage(), nullptr);
  EXPECT_FALSE(IsEastAsianUI()) << "the character set is Western";
  // The pair "ja" is already stored from text 3063; the character set was the missing half of the
  // flag.
  OverrideUICharSet(SHIFTJIS_CHARSET);
  EXPECT_TRUE(IsEastAsianUI());
  EXPECT_TRUE(IsUICharSetJapanese());
  EXPECT_EQ(GetDefaultCodePage(), 932);
  EXPECT_EQ(GetUICJKLanguage(), 1);

  resourceTexts[2101] = u"jpn";
  // Starting up a second time replaces the overridden character set and releases the first service
  // objects. "jpn" is not among the five languages that get "MS Shell Dlg 2".
  InitCharSets();
  EXPECT_EQ(std::u16string(GetUIFontFaceName()), u"MS Shell Dlg");
}

TEST_F(CodePagesTest, KeyboardFollowsTheLocaleLanguage) {
  const char* saved = std::getenv("LC_ALL");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string restore = saved ? saved : "";
  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  EXPECT_EQ(GetKeyboardCodePage(), 949);
  EXPECT_EQ(GetKeyboardCharSet(), HANGUL_CHARSET);
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  EXPECT_EQ(GetKeyboardCharSet(), RUSSIAN_CHARSET);
  // Tells a variable that was unset from one that was empty, which the copied string alone cannot
  // do.
  if (saved) {
    setenv("LC_ALL", restore.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  // Replaces the Russian entry in the one-entry cache; the next call finds its language unchanged.
  EXPECT_EQ(LocaleAnsiCodePage(0x0411), 932);
  EXPECT_EQ(LocaleAnsiCodePage(0x0411), 932) << "from the cache";
}

TEST_F(CodePagesTest, ContentGuessByStatisticsAndByDetection) {
  // Creates the multi-language service, which the guess uses for text that is not plain.
  InitCharSets();
  int codePage = -1;
  EXPECT_FALSE(GuessCodePageFromContent(nullptr, 4, codePage));
  const std::string ascii = "<p>plain text</p>\r\n";
  ASSERT_TRUE(GuessCodePageFromContent(reinterpret_cast<const BYTE*>(ascii.data()), int(ascii.size()), codePage));
  EXPECT_EQ(codePage, 1252);
  OverrideUICharSet(EASTEUROPE_CHARSET);
  // Cleared so that the 1252 of the call before cannot pass for a new answer.
  codePage = -1;
  ASSERT_TRUE(GuessCodePageFromContent(reinterpret_cast<const BYTE*>(ascii.data()), int(ascii.size()), codePage));
  EXPECT_EQ(codePage, static_cast<int>(GetACP()));
  OverrideUICharSet(ANSI_CHARSET);

  std::string japanese;
  // Twenty copies give the detection a long sample to judge by.
  for (int i = 0; i < 20; ++i)
    japanese += Bytes(932, u"日本語のテキストです。これは文字コードの判定を試すための文章です。");
  ASSERT_TRUE(GuessCodePageFromContent(reinterpret_cast<const BYTE*>(japanese.data()), int(japanese.size()), codePage));
  EXPECT_EQ(codePage, 932);
  std::string korean;
  for (int i = 0; i < 20; ++i)
    korean += Bytes(949, u"한국어 텍스트입니다. 이것은 문자 인코딩을 판별하기 위한 문장입니다. ");
  ASSERT_TRUE(GuessCodePageFromContent(reinterpret_cast<const BYTE*>(korean.data()), int(korean.size()), codePage));
  EXPECT_EQ(codePage, 949);
}

TEST_F(CodePagesTest, ClassifiesCharactersByCharacterSet) {
  struct Case {
    char16_t c;
    int charSet;
    // Passed as the third argument; the two '-' cases show that it adds kCharLetter.
    bool hyphen;
    WORD flags;
  };
  const Case cases[] = {
      {u'_', ANSI_CHARSET, false, kCharPunctuation | kCharLetter},
      {u'_', EASTEUROPE_CHARSET, false, kCharPunctuation | kCharLetter},
      {u'-', ANSI_CHARSET, true, kCharPunctuation | kCharLetter},
      {u'-', ANSI_CHARSET, false, kCharPunctuation},
      {u'\t', ANSI_CHARSET, false, kCharBlank},
      {u' ', ANSI_CHARSET, false, kCharBlank},
      {u'A', ANSI_CHARSET, false, kCharLetter | kCharUpperCase},
      {u'5', ANSI_CHARSET, false, kCharDigit},
      {u'\u4E00', DEFAULT_CHARSET, false, kCharAbove3000 | kCharIdeograph},
      {u'\u3042', DEFAULT_CHARSET, false, kCharAbove3000 | kCharHiragana},
      {u'\u30A2', SHIFTJIS_CHARSET, false, kCharLetter | kCharKatakana},
      {u'\u0378', DEFAULT_CHARSET, false, kCharIdeograph | kCharAbove3000 | kCharLetter},
      {u'\u00E9', DEFAULT_CHARSET, false, kCharLetter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyCharacter(c.c, c.charSet, c.hyphen), c.flags) << std::hex << int(c.c) << " in " << c.charSet;
  }
}

TEST_F(CodePagesTest, FindsTextIgnoringCaseByCharacterSet) {
  // The first a matches but the next unit is not b, so the search has to start again one unit on
  // and succeeds at 1.
  EXPECT_EQ(FindTextCharSetAware(u"aab", u"ab", 0, false), 1);
  EXPECT_EQ(FindTextCharSetAware(u"xyzAB", u"ab", 0, true), 3);
  EXPECT_EQ(FindTextCharSetAware(u"xyzAB", u"ab", 0, false), -1);
  EXPECT_EQ(FindTextCharSetAware(u"ab", u"abc", 0, false), -1);
  EXPECT_EQ(FindTextCharSetAware(u"ab", u"", 0, false), 0);
  EXPECT_EQ(FindTextCharSetAware(u"\u00C9t\u00C9", u"\u00E9t\u00E9", 0, true), 0);
  // Under an East Asian interface only A to Z are lowered, except in mode 1.
  OverrideUICharSet(SHIFTJIS_CHARSET);
  EXPECT_EQ(FindTextCharSetAware(u"\u00C9T\u00C9", u"\u00E9t\u00E9", 0, true), -1);
  // The mode is the fourth argument, and DEFAULT_CHARSET is 1.
  EXPECT_EQ(FindTextCharSetAware(u"\u00C9T\u00C9", u"\u00E9t\u00E9", DEFAULT_CHARSET, true), 0);
  EXPECT_EQ(LowerCharByCharSet(u'\u8260', 0), u'\u8260');
  int index = 0;
  EXPECT_EQ(LowerCharAndAdvance(u"Q", index, 0), u'q');
  EXPECT_EQ(index, 1);
  EXPECT_EQ(LowerCharAt(u"x\u0130", 1), u'i');
}

TEST_F(CodePagesTest, TemporaryStringsShareOneBufferAtATime) {
  char* shared = nullptr;
  {
    TempMBConvertionString first(1252, u"caf\u00E9", -1);
    // The last letter is the single byte E9 in code page 1252, so four characters make four bytes;
    // in UTF-8 it takes two, C3 A9.
    EXPECT_EQ(first.GetLength(), 4);
    EXPECT_EQ(std::string(first.GetBuffer()), "caf\xE9");
    // Kept for comparing addresses only; the text behind it is not to be read once first is gone.
    shared = first.GetBuffer();
    TempMBConvertionString second(65001, u"caf\u00E9", -1);
    EXPECT_NE(second.GetBuffer(), shared) << "the shared buffer is taken";
    EXPECT_EQ(std::string(second.GetBuffer()), "caf\xC3\xA9");
  }
  TempMBConvertionString third(932, u"\u3042", 1);
  EXPECT_EQ(third.GetBuffer(), shared) << "given back and borrowed again";
  EXPECT_EQ(std::string(third.GetBuffer(), 2), "\x82\xA0");
  // Null text with length -1 has to count as empty and not be measured.
  TempMBConvertionString empty(1252, nullptr, -1);
  EXPECT_EQ(empty.GetLength(), 0);

  std::u16string longText(3000, u'x');
  TempMBConvertionString large(1252, longText.c_str(), -1);
  EXPECT_EQ(large.GetLength(), 3000);
  MBAPIString api(u"\u00FC", 1);
  EXPECT_EQ(std::string(api.GetBufferThroughSlot()), "\xFC");
  EXPECT_EQ(std::string(api.Set(u"ok", -1)), "ok");
}

}  // namespace
