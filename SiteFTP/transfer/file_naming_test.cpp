/*
 * Checks the file naming helpers through what their callers see: the verdict returned, the name
 * rewritten in place and the message boxes shown. NamingSite plays the open site, so a test sets
 * which address is taken and what state the active page is in, while ScriptedMessageBoxes records
 * the boxes and supplies queued answers. Box texts are compared with the loaded string tables, so
 * SetUp has to fill those first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/transfer/file_naming.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"

namespace {

class NamingSite : public FileNamingSite {
 public:
  // Installs itself as the current naming site and keeps the one it replaced, which the destructor
  // puts back. Instances must therefore go away in reverse order of creation.
  NamingSite() : former_(SetFileNamingSite(this)) {}
  ~NamingSite() override { SetFileNamingSite(former_); }
  bool ItemExists(const CString& address) override { return address == taken; }
  bool IsPageTypeName(const CString& name) override {
    // The suffix is compared with an equally long end of the name, so ".html" has to be listed
    // beside ".htm": the last four characters of "x.html" are "html".
    for (const char16_t* page : {u".htm", u".html", u".php"})
      if (name.Right(CString(page).GetLength()).CompareNoCase(page) == 0) return true;
    return false;
  }
  int ActivePageState() override { return activeState; }

  CString taken;
  int activeState = -1;

 private:
  FileNamingSite* former_;
};

class FileNaming : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/page_workflow.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/page_workflow.xml"));
    LoadStringTables();
  }
  static CString Text(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key);
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const pl::MessageBoxRequest& box : boxes_.Shown()) texts.push_back(box.text);
    return texts;
  }

  NamingSite site_;
  pl::ScriptedMessageBoxes boxes_;
};

// A corrected name is not the same as an accepted one: "my page!.htm" becomes "mypage.htm" but is
// refused with one box, while "notes" silently gains ".htm" and is accepted. With fixed set the
// extension comes from the source, so "index.htm" with source "a.php" becomes "index.htm.php".
TEST_F(FileNaming, NewPageNamesAreCheckedAndCorrected) {
  site_.taken = u"http://h.test/taken.htm";
  struct Case {
    const char16_t* name;
    const char16_t* source;
    bool fixed;
    bool accepted;
    const char16_t* corrected;
    int boxes;
  } cases[] = {
      {u"http://h.test/my page!.htm", u"", false, false, u"http://h.test/mypage.htm", 1},
      {u"http://h.test/report.txt", u"", false, false, u"http://h.test/report.txt.htm", 1},
      {u"http://h.test/notes", u"", false, true, u"http://h.test/notes.htm", 0},
      {u"http://h.test/index.htm", u"http://h.test/a.php", true, false, u"http://h.test/index.htm.php", 1},
      {u"http://h.test/.htm", u"", false, true, u"http://h.test/.htm", 0},
      {u"http://h.test/", u"http://h.test/a", true, false, u"http://h.test/", 1},
      {u"http://h.test/taken.htm", u"", false, false, u"http://h.test/taken.htm", 1},
      {u"http://h.test/fine.htm", u"", false, true, u"http://h.test/fine.htm", 0},
  };
  // Shown() keeps growing over the loop, so the count for one case is the difference from the
  // total before it.
  size_t shown = 0;
  for (const Case& c : cases) {
    CString name(c.name);
    EXPECT_EQ(CheckNewPageName(name, CString(c.source), true, c.fixed, CString()), c.accepted) << pl::ToUtf8(c.name);
    EXPECT_EQ(name, CString(c.corrected)) << pl::ToUtf8(c.name);
    EXPECT_EQ(boxes_.Shown().size() - shown, static_cast<size_t>(c.boxes)) << pl::ToUtf8(c.name);
    shown = boxes_.Shown().size();
  }
  const auto texts = Texts();
  // Cases without a box leave no text, so the indices follow the five cases that show one:
  // texts[2] belongs to "index.htm", the fourth case.
  EXPECT_NE(texts[0].find(u"~`!@#$%^&()+={}[]';,"), std::u16string::npos);
  EXPECT_EQ(CString(texts[1]), pl::Format(Text(u"file naming/extension found"), u".htm"));
  EXPECT_EQ(CString(texts[2]), Text(u"workspace/publish from local fixed ext"));
  EXPECT_EQ(CString(texts[3]), Text(u"file naming/extension only warning"));
  EXPECT_EQ(CString(texts[4]), Text(u"file naming/duplicate file name"));
}

TEST_F(FileNaming, NamesOfNinetySixCharactersAreTheLongestAccepted) {
  for (int length : {96, 97}) {
    // Only the part after the last slash counts: 92 letters and ".htm" make 96, which passes, and
    // 93 letters make 97, which does not.
    CString name = CString(u"http://h.test/") + CString(u'a', length - 4) + u".htm";
    EXPECT_EQ(CheckNewPageName(name, CString(), false, false, CString()), length == 96) << length;
    EXPECT_EQ(IsNameTooLong(CString(u'a', length)), length == 97);
  }
}

// "é" becomes "e" and "ß" becomes "S", while spaces and "«»" are dropped. "Æ", "ÿ" and Cyrillic
// letters stay, so a safe name is not necessarily ASCII.
TEST_F(FileNaming, SafeNamesFoldLatinLettersAndKeepOthers) {
  struct Case {
    const char16_t* name;
    const char16_t* safe;
  } cases[] = {
      {u"café résumé.htm", u"caferesume.htm"},
      {u"Straße«1».htm", u"StraSe1.htm"},
      {u"Æÿæ.htm", u"Æÿa.htm"},
      {u"Москва.htm", u"Москва.htm"},
  };
  for (const Case& c : cases) {
    CString name(c.name);
    MakeSafeFileName(name);
    EXPECT_EQ(name, CString(c.safe)) << pl::ToUtf8(c.name);
  }
  CString bad;
  EXPECT_TRUE(ContainsBadFileNameChar(CString(u"a b#c!"), &bad));
  EXPECT_EQ(bad, CString(u"#"));
  EXPECT_FALSE(ContainsBadFileNameChar(CString(u"a b"), &bad));
  // A space is no bad character for ContainsBadFileNameChar, yet HasNoBadFileNameChars refuses it,
  // so the two are not opposites.
  EXPECT_FALSE(HasNoBadFileNameChars(CString(u"a b")));
}

TEST_F(FileNaming, SmallHelpers) {
  struct Case {
    const char16_t* name;
    const char16_t* trimmed;
  } cases[] = {{u"page[12]", u"page"}, {u"page]", u"page]"}, {u"page3", u"page3"}, {u"page[]", u"page[]"}};
  // Only a closed pair of brackets with digits inside is cut off; the empty pair in "page[]"
  // stays.
  for (const Case& c : cases) {
    CString name(c.name);
    TrimBracketedNumber(name);
    EXPECT_EQ(name, CString(c.trimmed));
  }
  for (const char16_t* image : {u".JPG", u"jpeg", u".gif", u"bmp", u".Png"}) EXPECT_TRUE(IsImageExtension(image));
  EXPECT_FALSE(IsImageExtension(u".tif"));
  EXPECT_EQ(NameBeforeFirstDot(CString(u"a.b.c")), CString(u"a"));
  EXPECT_TRUE(HasShortExtension(CString(u"x.html")));
  EXPECT_FALSE(HasShortExtension(CString(u"x.abcdef")));
  CString ascii(u"naïve ☃");
  StripNonAsciiChars(ascii);
  EXPECT_EQ(ascii, CString(u"nave "));
}

TEST_F(FileNaming, HighLatinNamesAreErrorsForNewPagesAndWarningsForEditedOnes) {
  EXPECT_TRUE(ValidateNewFileName(CString()));
  EXPECT_TRUE(ValidateNewFileName(CString(u"C:\\site\\plain.htm")));
  site_.activeState = 2;
  EXPECT_FALSE(ValidateNewFileName(CString(u"C:\\site\\café.htm")));
  // In state 5 the name that state 2 refuses outright becomes a yes/no question, and the answer
  // decides. Each answer is queued before the call that shows its box.
  site_.activeState = 5;
  boxes_.Answer(IDYES);
  EXPECT_TRUE(ValidateNewFileName(CString(u"C:\\site\\café.htm")));
  boxes_.Answer(IDNO);
  EXPECT_FALSE(ValidateNewFileName(CString(u"C:\\site\\Москва.htm")));
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(CString(texts[0]), Text(u"file naming/highascii filename error"));
  EXPECT_EQ(CString(texts[1]), Text(u"file naming/highascii filename warning"));
  EXPECT_EQ(CString(texts[2]), Text(u"file naming/doublebyte filename warning"));
  site_.activeState = -1;
  EXPECT_FALSE(ValidateNewFileName(CString(u"C:\\site\\café.htm")));
}

TEST_F(FileNaming, TheEmptyTemplateCopyIsMadeBesideTheTemplateAndDeleted) {
  pl::ScratchFolder folder("ql-naming");
  const CString templatePath = CString(pl::FromNative(folder.Write("t/page.dwt", "<p>t</p>")));
  CString copy;
  // Having no template is not an error: the call succeeds and leaves the copy path empty.
  EXPECT_TRUE(MakeEmptyTemplateCopy(CString(), copy));
  EXPECT_TRUE(copy.IsEmpty());
  ASSERT_TRUE(MakeEmptyTemplateCopy(templatePath, copy));
  EXPECT_EQ(copy.Right(20), CString(u"~TLEmptyTemplate.htm"));
  EXPECT_EQ(pl::ScratchFolder::Read(folder.path() + "/t/~TLEmptyTemplate.htm"), "<p>t</p>");
  // Deleting also forgets the copy, so a second call has nothing to delete and returns false.
  EXPECT_TRUE(DeleteEmptyTemplateCopy());
  EXPECT_FALSE(DeleteEmptyTemplateCopy());

  // A template that cannot be read leaves no copy behind to delete later.
  const CString missing = CString(pl::FromNative(folder.path() + "/gone/page.dwt"));
  EXPECT_FALSE(MakeEmptyTemplateCopy(missing, copy));
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/gone"));
  EXPECT_FALSE(DeleteEmptyTemplateCopy());
}

}  // namespace
