// The encoding a new page starts in, on real pages: the default of new
// documents, a site's own encoding with the warning an interface language
// that cannot show it gives, and the change as one undoable edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "platform/win/system/message_box.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "templates/newdocs/new_doc_encoding.h"

namespace {

constexpr int kWesternEuropean = 1252;
constexpr int kUnicode = 65001;
constexpr int kShiftJis = 932;

// Shared settings that answer only the site-wide encoding; the other overrides give fixed, empty
// answers.
class EncodingSettings : public SiteSharedSettings {
 public:
  explicit EncodingSettings(const char16_t* encoding) : encoding_(encoding) {}
  bool GetSecondFlag() const override { return false; }
  CString GetGuardPageName() const override { return CString(); }
  CString GetAdministratorEmail() const override { return CString(); }
  CString GetSiteWideEncoding() const override { return encoding_; }

 private:
  CString encoding_;
};

// Read each time the language string is loaded, so a test can switch the interface language at any
// point. It outlives the single test, which is why TearDown puts "enu" back.
std::u16string languageCode = u"enu";

// Supplies the interface language code under its one string id and reports any other id as not
// found.
bool LoadLanguage(HINSTANCE, UINT id, std::u16string& text) {
  if (id != 2101) return false;
  text = languageCode;
  return true;
}

// Opens a page in windows-1252 while the default is 1252 too, so an encoding that differs
// afterwards comes from what the test itself set. The default encoding and the string loader are
// global; both are saved here and given back in TearDown.
class NewDocumentEncodingTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"NewDocumentEncoding", {"new_documents.xml"});
    services_ = std::make_unique<DocumentTestServices>();
    savedDefault_ = GetPrefsModel().fonts.defaultEncoding;
    GetPrefsModel().fonts.defaultEncoding = kWesternEuropean;
    ASSERT_TRUE(page_.OnOpenDocument(
        files_.Write("new.htm",
                     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                     "<title>t</title></head><body><p>x</p></body></html>")));
    page_.SetModifiedFlag(FALSE);
    savedLoader_ = pl::SetStringResourceLoader(LoadLanguage);
  }
  void TearDown() override {
    pl::SetStringResourceLoader(savedLoader_);
    languageCode = u"enu";
    GetPrefsModel().fonts.defaultEncoding = savedDefault_;
    ProgramDialogTest::TearDown();
  }
  // The settings pass into the site's ownership, and a second call replaces the first, which lets
  // one test try two encodings on the same site.
  static void GiveSiteEncoding(CSiteInfo& site, const char16_t* encoding) {
    site.SetAdminSettings(std::make_unique<EncodingSettings>(encoding));
  }
  std::string Source() {
    CString text;
    page_.WriteSource(text);
    return pl::ToUtf8(text.View());
  }

  std::unique_ptr<DocumentTestServices> services_;
  ScratchFolder files_{"new_doc_encoding"};
  CorvelDoc page_;
  int savedDefault_ = 0;
  pl::StringResourceLoader savedLoader_ = nullptr;
};

// Covers the seven languages the function names and one it does not ("chs"). It needs no page, so
// it runs without the fixture.
TEST(NewDocumentEncodingLanguages, EachInterfaceLanguageTakesItsCodePages) {
  struct Case {
    const char16_t* language;
    int codePage;
    bool usable;
  };
  const Case cases[] = {
      {u"jpn", 932, true},    {u"jpn", 51932, true}, {u"jpn", 65001, true}, {u"jpn", 1252, false},
      {u"kor", 949, true},    {u"kor", 932, false},  {u"deu", 1252, true},  {u"fra", 936, false},
      {u"esp", 50220, false}, {u"ita", 65001, true}, {u"enu", 949, true},   {u"chs", 936, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsEncodingUsableForUILanguage(c.codePage, CString(c.language)), c.usable)
        << pl::ToUtf8(c.language) << " " << c.codePage;
}

TEST_F(NewDocumentEncodingTest, WithoutASiteThePageTakesTheDefaultOfNewDocuments) {
  // Differs from the page's own 1252, so the test can tell that the default was really applied.
  GetPrefsModel().fonts.defaultEncoding = kUnicode;
  CSiteInfo site;
  SetNewDocumentEncoding(&page_, &site, true);
  EXPECT_EQ(page_.GetEncoding(), kUnicode) << "a site without shared settings asks for nothing";
  // The page was written with a windows-1252 declaration, so finding utf-8 shows that the source
  // was rewritten along with the code page.
  EXPECT_NE(Source().find("utf-8"), std::string::npos) << Source();
}

TEST_F(NewDocumentEncodingTest, TheSiteEncodingIsOneEditThatUndoGivesBack) {
  CSiteInfo site;
  GiveSiteEncoding(site, u"utf-8");
  SetNewDocumentEncoding(&page_, &site, false);
  EXPECT_EQ(page_.GetEncoding(), kUnicode);
  EXPECT_NE(Source().find("utf-8"), std::string::npos) << Source();
  // A single Undo has to bring back both the code page and the declaration in the source; two
  // separate edits would leave one of them changed.
  ASSERT_EQ(page_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(page_.GetEncoding(), kWesternEuropean);
  EXPECT_EQ(Source().find("utf-8"), std::string::npos) << Source();
}

// The code page of iso-8859-2 is not among the four that Japanese allows (932, 50220, 51932,
// 65001), so the same site is refused with warn and accepted without it.
TEST_F(NewDocumentEncodingTest, AnEncodingTheInterfaceCannotShowIsRefusedOnlyWhenAskedToWarn) {
  languageCode = u"jpn";
  pl::ScriptedMessageBoxes boxes;
  CSiteInfo site;
  GiveSiteEncoding(site, u"iso-8859-2");
  SetNewDocumentEncoding(&page_, &site, true);
  EXPECT_EQ(page_.GetEncoding(), kWesternEuropean);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string warning = pl::ToUtf8(boxes.Shown()[0].text);
  EXPECT_NE(warning.find("iso-8859-2"), std::string::npos) << warning;
  // The message has to name both the refused encoding and the default used in its place, here 1252
  // by its charset name.
  EXPECT_NE(warning.find("windows-1252"), std::string::npos) << warning;
  // The type also carries the button bits; the mask leaves only the icon to compare.
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));

  SetNewDocumentEncoding(&page_, &site, false);
  EXPECT_NE(page_.GetEncoding(), kWesternEuropean) << "taken without the warning";
  // The count still stands at one, so the call without warn showed no second message.
  EXPECT_EQ(boxes.Shown().size(), 1u);

  // shift_jis maps to 932, which Japanese allows, so even with warn the page takes it and no
  // message appears.
  GiveSiteEncoding(site, u"shift_jis");
  SetNewDocumentEncoding(&page_, &site, true);
  EXPECT_EQ(page_.GetEncoding(), kShiftJis) << "one the interface shows";
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(NewDocumentEncodingTest, AnUnknownSiteEncodingLeavesTheDefault) {
  pl::ScriptedMessageBoxes boxes;
  CSiteInfo site;
  GiveSiteEncoding(site, u"no-such-charset");
  // The name fails to map before the interface language is looked at, so no message appears
  // although warn is set.
  SetNewDocumentEncoding(&page_, &site, true);
  EXPECT_EQ(page_.GetEncoding(), kWesternEuropean);
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
