/*
 * Checks column names and the choice of text and picture functions against the real numbered
 * texts. The fixture loads the resource library for each test, because names are compared with its
 * texts at run time. The first test covers the name translation alone, the second the choice made
 * by note or name, and the third the constructor, which combines both under several interface
 * languages.
 */
#include "SiteFTP/definitions/file_view_column.h"

#include <gtest/gtest.h>

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"

namespace {

// The column names are numbered texts of the program's resource library.
class FileViewColumnNames : public ::testing::Test {
 protected:
  // The resource handle is shared by the whole process, so the previous one is kept here and put
  // back in TearDown.
  void SetUp() override {
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  void TearDown() override { AfxSetResourceHandle(previous_); }

 private:
  HINSTANCE previous_ = nullptr;
};

CString Numbered(int id) { return CString(LookupNumberedString(id)); }

TEST_F(FileViewColumnNames, BuiltInColumnsAreStoredUnderNamesOfTheirOwn) {
  // The numbers are spelled out rather than taken from the header, so a changed constant or a
  // swapped pair in the table shows up here.
  const struct {
    int shown;
    int stored;
  } columns[] = {{7112, 7321}, {7265, 7322}, {7181, 7323}, {7186, 7324}, {7177, 7325}, {7176, 7326}};
  for (const auto& c : columns) {
    // A missing text would be empty, and two empty texts would compare equal further down, so the
    // test stops here first.
    ASSERT_FALSE(Numbered(c.shown).IsEmpty()) << c.shown;
    ASSERT_NE(Numbered(c.shown), Numbered(c.stored)) << c.shown;
    EXPECT_EQ(FileViewColumn::ToStoredName(Numbered(c.shown)), Numbered(c.stored)) << c.shown;
    EXPECT_EQ(FileViewColumn::FromStoredName(Numbered(c.stored), CString(u"enu")), Numbered(c.shown)) << c.stored;
  }
  // Names are matched with case, so the upper-case form of the name column is no column's name.
  CString otherCase = Numbered(7112);
  otherCase.MakeUpper();
  const CString others[] = {CString(u"Author"), CString(), otherCase};
  for (const CString& name : others) {
    EXPECT_TRUE(FileViewColumn::ToStoredName(name).IsEmpty()) << pl::ToUtf8(name);
    // Even under "kor" a name that is in neither the table nor the two Korean names comes back as
    // it was.
    EXPECT_EQ(FileViewColumn::FromStoredName(name, CString(u"kor")), name) << pl::ToUtf8(name);
  }
  // Column files of the Korean interface may hold the shown names of two
  // columns.
  const CString type(u"\uD615\uC2DD"), modified(u"\uC218\uC815");
  EXPECT_EQ(FileViewColumn::FromStoredName(type, CString(u"kor")), Numbered(7186));
  EXPECT_EQ(FileViewColumn::FromStoredName(modified, CString(u"kor")), Numbered(7177));
  // The Korean names mean something only under "kor"; any other language code leaves them
  // unchanged.
  EXPECT_EQ(FileViewColumn::FromStoredName(type, CString(u"enu")), type);
  EXPECT_EQ(FileViewColumn::FromStoredName(modified, CString(u"jpn")), modified);
}

// A file with fixed answers: the column's name inside the text proves which column was passed, and
// only the lower-case key "status" has a value.
class OneFile : public FileViewItem {
 public:
  CString GetColumnText(const FileViewColumn& column) const override { return u"text of " + column.name; }
  bool GetStateFlag() const override { return checkedOut; }
  CString GetNoteValue(const CString& key) const override { return key == u"status" ? CString(u"draft") : CString(); }
  bool checkedOut = false;
};

TEST_F(FileViewColumnNames, TheNoteOrTheBuiltInNameChoosesWhatAColumnShows) {
  OneFile file;
  FileViewColumn modified;
  // Setting the name directly chooses nothing, unlike the constructor, so ChooseTextFunction has
  // to be called by hand.
  modified.name = Numbered(7177);
  modified.ChooseTextFunction();
  ASSERT_TRUE(modified.textFunction);
  EXPECT_EQ(modified.textFunction(modified, file), u"text of " + Numbered(7177));

  FileViewColumn size;
  size.name = Numbered(7181);
  size.ChooseTextFunction();
  // The size column is built in but gets no text function; among the built-in names only the
  // modified column does.
  EXPECT_EQ(size.textFunction, nullptr);
  size.SetNote(CString(u"status"));
  ASSERT_TRUE(size.textFunction);
  EXPECT_EQ(size.textFunction(size, file), CString(u"draft"));
  // The same key changes nothing; another case is another key.
  size.textFunction = nullptr;
  // The function was cleared by hand just before; that it stays null shows that SetNote returned
  // early instead of choosing again.
  size.SetNote(CString(u"status"));
  EXPECT_EQ(size.textFunction, nullptr);
  size.SetNote(CString(u"Status"));
  ASSERT_TRUE(size.textFunction);
  // The note function is chosen for "Status" as well, but the file has no value under that key, so
  // the text is empty.
  EXPECT_EQ(size.textFunction(size, file), CString());
  // Without a note the name decides again, and the size column's name gives no function.
  size.SetNote(CString());
  EXPECT_EQ(size.textFunction, nullptr);

  FileViewColumn notes;
  notes.name = Numbered(7265);
  EXPECT_EQ(FileViewColumn::ItemImage(notes, file), 0);
  file.checkedOut = true;
  EXPECT_EQ(FileViewColumn::ItemImage(notes, file), 752);
}

TEST_F(FileViewColumnNames, AColumnReadByNameTakesItsKeyTextAndPictureFromTheName) {
  OneFile file;
  file.checkedOut = true;
  struct Case {
    const char* language;
    CString name;
    CString key;
    CString expectedName;
    CString expectedKey;
    bool showsText;
    bool showsPicture;
  };
  const Case cases[] = {
      // Only the notes column has a picture; only the modified one a text.
      {"enu", Numbered(7265), CString(), Numbered(7265), Numbered(7322), false, true},
      {"enu", Numbered(7177), CString(), Numbered(7177), Numbered(7325), true, false},
      // A given key stays; a stored name is taken as it is in English.
      {"enu", Numbered(7181), CString(u"own"), Numbered(7181), CString(u"own"), false, false},
      {"enu", Numbered(7322), CString(), Numbered(7322), CString(), false, false},
      // Elsewhere a stored name becomes the shown one first.
      {"kor", Numbered(7322), CString(), Numbered(7265), Numbered(7322), false, true},
      {"kor", CString(u"\uC218\uC815"), CString(), Numbered(7177), Numbered(7325), true, false},
      {"jpn", CString(u"Author"), CString(), CString(u"Author"), CString(), false, false},
  };
  // Static, so that the lambda below can read it without a capture; the loop changes it before
  // each column is built.
  static const char* language = nullptr;
  GetAppNeighbours().interfaceLanguage = [] { return CString(pl::FromUtf8(language)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.language << " " << pl::ToUtf8(c.name));
    language = c.language;
    // The constructor asks for the interface language only while it runs, so the language must be
    // set before this line.
    const FileViewColumn column(c.name, c.key);
    EXPECT_EQ(column.name, c.expectedName);
    EXPECT_EQ(column.key, c.expectedKey);
    EXPECT_TRUE(column.note.IsEmpty());
    EXPECT_EQ(column.textFunction != nullptr, c.showsText);
    if (c.showsPicture) {
      ASSERT_TRUE(column.imageFunction);
      EXPECT_EQ(column.imageFunction(column, file), 752);
    } else {
      EXPECT_EQ(column.imageFunction, nullptr);
    }
  }
  // The hook is process-wide and would otherwise go on answering with the last case's language in
  // later tests.
  GetAppNeighbours().interfaceLanguage = nullptr;
}

}  // namespace
