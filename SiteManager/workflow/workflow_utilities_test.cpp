/*
 * Checks the workflow's path, folder, draft and note functions against real scratch folders and
 * test servers. Most tests act through the public functions and then look at the disk or the
 * server to see what truly changed. The fixture turns relative names into Windows paths below its
 * scratch folder, while sites come from the base fixture's AddSite. State that outlives a test,
 * such as the locale, the bound neighbour function and the remembered server names, is put back or
 * cleared by the tests that depend on it.
 */
#include <gtest/gtest.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/notes/notes_entry_points.h"

namespace {

namespace fs = std::filesystem;

// ICU's default locale and time zone hold for the whole process, and the short date and hour
// depend on both. The former ones are kept here and restored at the end, so other tests are not
// affected.
class UsLocale {
 public:
  UsLocale() : locale_(icu::Locale::getDefault()), zone_(icu::TimeZone::createDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en", "US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
  }
  ~UsLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(locale_, status);
    // ICU takes ownership of the zone it is given; without release() it would be deleted twice.
    icu::TimeZone::adoptDefault(zone_.release());
  }

 private:
  icu::Locale locale_;
  std::unique_ptr<icu::TimeZone> zone_;
};

TEST(NoteDates, DatesStayAndSecondsShowAsShortDateAndTime) {
  UsLocale us;
  // A value already written as a date comes back as it is and is not read as seconds.
  EXPECT_EQ(FormatNoteDate(CString(u"12/05/2004")), CString(u"12/05/2004"));
  struct Case {
    const char16_t* seconds;
    const char16_t* date;
    const char16_t* hour;
  };
  // The hour is "12:00" in all three because the US short form shows midnight as well as noon as
  // 12.
  const Case cases[] = {
      {u"1102248000", u"12/5/04", u"12:00"},  // 2004-12-05 12:00 UTC
      {u"2208988800", u"1/1/40", u"12:00"},   // 2040-01-01 00:00, past 32-bit seconds
      {u"4102444800", u"1/1/00", u"12:00"},   // 2100-01-01
  };
  for (const Case& c : cases) {
    const std::u16string shown(FormatNoteDate(CString(c.seconds)).View());
    // Searching back from position 0 can match only there, so this asks whether the text starts
    // with the date.
    EXPECT_EQ(shown.rfind(c.date, 0), 0u) << pl::ToUtf8(CString(shown.c_str()));
    EXPECT_NE(shown.find(c.hour), std::u16string::npos);
    const size_t meridiem = shown.find_first_of(u"AP");
    // Must stop the test on failure, since the next line indexes with the position found.
    ASSERT_NE(meridiem, std::u16string::npos);
    EXPECT_NE(shown[meridiem - 1], u' ');  // ICU's own narrow space before AM/PM
  }
}

class WorkflowPaths : public WorkflowTest {
 protected:
  pl::ScratchFolder scratch_{"ql-chain"};
  // A closing slash is kept as a backslash, which matters to CreateFolderChain: "A/B/C/" names C
  // as a folder to make, "A/B/C" does not.
  CString Windows(const std::string& relative) const {
    std::string path = relative;
    for (char& c : path)
      if (c == '/') c = '\\';
    return CString(pl::FromNative(scratch_.path())) + u"\\" + CString(pl::FromUtf8(path));
  }
};

TEST_F(WorkflowPaths, TheEmbeddedObjectsFolderGoesWithItsContents) {
  // Static, so that the function below can read it without a capture. It is assigned on its own
  // line because a static's initializer would run only once, even if the test is repeated.
  static std::string user;
  user = scratch_.path() + "/App/User";
  const auto former = GetAppNeighbours().getUserDataFolder;
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    // Only the text of this folder is used; "User" is never made. Its parent "App" is where
    // OLEData and OfficeTemp are looked for.
    folder = CString(pl::FromNative(user)) + u"\\";
    return true;
  };
  fs::create_directories(scratch_.path() + "/App/OLEData/object/part");
  std::ofstream(scratch_.path() + "/App/OLEData/object/part/data.bin") << "embedded";
  // A neighbour of the folder to be deleted, there to show that the deletion reaches no further.
  fs::create_directories(scratch_.path() + "/App/OfficeTemp");
  EXPECT_EQ(GetOLEDataFolder(), Windows("App/OLEData/"));
  DeleteOLEDataFolder();
  EXPECT_FALSE(fs::exists(scratch_.path() + "/App/OLEData"));
  EXPECT_TRUE(fs::exists(scratch_.path() + "/App/OfficeTemp"));
  DeleteOLEDataFolder();  // already gone
  EXPECT_FALSE(fs::exists(scratch_.path() + "/App/OLEData"));
  // Without a bound function there is no user data folder, so the name must come out empty and not
  // as a relative path.
  GetAppNeighbours().getUserDataFolder = nullptr;
  EXPECT_TRUE(GetOLEDataFolder().IsEmpty());
  GetAppNeighbours().getUserDataFolder = former;
}

TEST_F(WorkflowPaths, FolderChainsStopBeforeANameWithoutBackslash) {
  EXPECT_TRUE(CreateFolderChain(Windows("A/B/C")));
  EXPECT_TRUE(fs::is_directory(scratch_.path() + "/A/B"));
  EXPECT_FALSE(fs::exists(scratch_.path() + "/A/B/C"));
  // The same path with a closing backslash: A and B are found standing, and only C is made.
  EXPECT_TRUE(CreateFolderChain(Windows("A/B/C/")));
  EXPECT_TRUE(fs::is_directory(scratch_.path() + "/A/B/C"));
  scratch_.Write("file", "x");
  // "file" can't be made and is no folder either, so the chain ends there and D is not tried.
  EXPECT_FALSE(CreateFolderChain(Windows("file/D/")));  // a file stands where a folder must go
  EXPECT_EQ(CommonFolderPrefix(CString(u"C:\\a\\bc\\x"), CString(u"C:\\a\\bd\\x")), CString(u"C:\\a\\"));
  // The common text "ab" holds no backslash, so nothing is left of it.
  EXPECT_EQ(CommonFolderPrefix(CString(u"abc"), CString(u"abd")), CString());
}

TEST_F(WorkflowPaths, AddressesOfDraftsAndSites) {
  site_testing::SiteOnServer& one = AddSite("folder");
  // Added by hand and not through AddSite, because the user name and mail address must be set
  // before the site moves into the list.
  servers_.push_back(std::make_unique<site_testing::SiteOnServer>("folder", "http://two.test/"));
  site_testing::SiteOnServer& two = *servers_.back();
  two.site.m_UserAlias = u"Bea";
  two.site.m_EmailAddress = u"bea@two.test";
  sites_.push_back(CSites::Get().Add(std::move(two.site)));

  CString draft(u"untouched");
  // State 3 is neither new nor draft, so the address itself comes back with the answer 1.
  EXPECT_EQ(GetDraftFileURL(one.Web("p.htm"), 3, draft), 1);
  EXPECT_EQ(draft, one.Web("p.htm"));
  EXPECT_EQ(GetDraftFileURL(one.Web("a/p.htm?x=1#t"), 5, draft), 0);
  EXPECT_EQ(pl::ToUtf8(draft), QVVerIR::URI::LocalPathToURI(one.localFolder() + "/a/p.htm").ToString() + "?x=1#t");
  draft = u"untouched";
  // No site owns this address: the answer is the same 0 as for a draft, and only the untouched
  // text tells them apart.
  EXPECT_EQ(GetDraftFileURL(CString(u"http://nowhere.test/p.htm"), 5, draft), 0);
  EXPECT_EQ(draft, CString(u"untouched"));

  CString normalized;
  const CString inTwo(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(two.localFolder() + "/d/q.htm").ToString()));
  EXPECT_EQ(NormalizeSiteURL(inTwo, normalized), 2);
  EXPECT_EQ(normalized, CString(u"http://two.test/d/q.htm"));
  EXPECT_TRUE(IsLocalSiteAddress(inTwo));
  EXPECT_EQ(NormalizeSiteURL(one.Web("x.htm"), normalized), 1);
  EXPECT_EQ(normalized, one.Web("x.htm"));
  // An address of no site also gives 1; what is checked is that its text stays unchanged.
  EXPECT_EQ(NormalizeSiteURL(CString(u"http://else.test/x"), normalized), 1);
  EXPECT_EQ(normalized, CString(u"http://else.test/x"));

  EXPECT_EQ(GetSiteUserName(CString(u"http://two.test/q.htm")), CString(u"Bea"));
  EXPECT_EQ(GetSiteUserEmail(CString(u"http://two.test/q.htm")), CString(u"bea@two.test"));
  EXPECT_TRUE(GetSiteUserName(CString(u"http://else.test/")).IsEmpty());

  const CString assets = GetSiteAssetsTempFolder(CString(u"http://two.test/q.htm"));
  EXPECT_EQ(assets, CString(pl::FromNative(two.localFolder())) + u"AssetsTemp\\");
  EXPECT_TRUE(fs::is_directory(two.localFolder() + "AssetsTemp"));
  EXPECT_EQ(FindSiteByAssetsTempFolder(assets), SiteAt(1));
  EXPECT_EQ(FindSiteByAssetsTempFolder(CString()), nullptr);
  // A site folder whose name ends in letters of "AssetsTemp" keeps them.
  SiteAt(0)->m_LocalDirectory = u"C:\\pages\\site\\";
  // Matched by text alone, so neither folder has to exist. Cutting exactly ten letters leaves
  // "C:\pages\site", and the closing backslash is then put back.
  EXPECT_EQ(FindSiteByAssetsTempFolder(CString(u"C:\\pages\\siteAssetsTemp\\")), SiteAt(0));
}

TEST_F(WorkflowPaths, NotesByAddressAndDrafts) {
  BindBuiltInNotesLibrary();
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("p.htm", "<p>p</p>");
  const CString page = server.Web("p.htm");
  // A start value that shows whether a failed read leaves the result alone.
  CString value(u"kept");
  EXPECT_FALSE(GetFileDesignNote(CString(u"http://nowhere.test/p.htm"), CString(u"czCurrentState"), value));
  EXPECT_EQ(value, CString(u"kept"));

  EXPECT_FALSE(EnsureLocalDraft(page, 3));
  // Nothing is local yet, so this call fetches the page from the server before it writes the
  // "draft" mark, as the next checks confirm.
  EXPECT_TRUE(EnsureLocalDraft(page, 5));
  EXPECT_EQ(server.ReadLocal("p.htm"), "<p>p</p>");
  EXPECT_TRUE(GetFileDesignNote(page, CString(note_keys::kCurrentState), value));
  EXPECT_EQ(value, CString(u"draft"));
  EXPECT_TRUE(SetFileDesignNote(page, CString(note_keys::kLastPublishDate), CString(u"12/05/2004")));
  EXPECT_TRUE(GetFileDesignNote(page, CString(note_keys::kLastPublishDate), value));
  EXPECT_EQ(value, CString(u"12/05/2004"));
  EXPECT_TRUE(StampFileDesignNoteTime(page, CString(note_keys::kEditTimeStamp)));
  EXPECT_TRUE(GetFileDesignNote(page, CString(note_keys::kEditTimeStamp), value));
  // The stamp is a count of seconds since 1970. The bound lies in November 2023, so a zero or a
  // formatted date could not pass.
  EXPECT_GT(std::stoll(pl::ToUtf8(value)), 1700000000LL);
  EXPECT_TRUE(RemoveFileDesignNote(page, CString(note_keys::kEditTimeStamp)));
  EXPECT_FALSE(GetFileDesignNote(page, CString(note_keys::kEditTimeStamp), value));

  DeleteLocalFileAndNote(page);
  EXPECT_FALSE(server.LocalHas("p.htm"));
  // The note was written by the calls above, so its absence shows that the deletion took both
  // files.
  EXPECT_FALSE(server.LocalHas("_notes/p.htm.qno"));
}

// A local page's note is kept beside its file however its address names
// the drive: the program writes "file:///Z|/...", a browser hands back
// "file:///Z%7C/...", a site names its folder natively. A page of a site
// whose root is a local folder keeps it beside its local copy.
TEST_F(WorkflowPaths, NotesOfLocalPagesStayBesideTheirFilesInEveryAddressForm) {
  BindBuiltInNotesLibrary();
  const std::string served = scratch_.path() + "/served/";
  site_testing::SiteOnServer& site = AddSite("folder", false, "file://" + served);
  const std::string outside = scratch_.Write("outside/page.htm", "<p>x</p>");
  site.WriteLocal("in/page.htm", "<p>y</p>");
  const std::string inLocal = site.localFolder() + "/in/page.htm";
  // The first three cases name a page outside every site, whose note stays beside the file itself.
  // The next three name a page below the site's root folder, whose note belongs to the local copy,
  // and the last two name that local copy directly.
  const struct {
    std::string address;  // the page as the note is written and read by it
    std::string note;     // where the note must be
  } cases[] = {
      {"file:///Z%7C" + outside, scratch_.path() + "/outside/_notes/page.htm.qno"},
      {"file:///Z|" + outside, scratch_.path() + "/outside/_notes/page.htm.qno"},
      {"file://" + outside, scratch_.path() + "/outside/_notes/page.htm.qno"},
      {"file:///Z%7C" + served + "in/page.htm", site.localFolder() + "/in/_notes/page.htm.qno"},
      {"file:///Z|" + served + "in/page.htm", site.localFolder() + "/in/_notes/page.htm.qno"},
      {"file://" + served + "in/page.htm", site.localFolder() + "/in/_notes/page.htm.qno"},
      {"file:///Z%7C" + inLocal, site.localFolder() + "/in/_notes/page.htm.qno"},
      {"file://" + inLocal, site.localFolder() + "/in/_notes/page.htm.qno"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const CString address(pl::FromUtf8(c.address));
    // Several cases share one note file. A new value for each, "state 1", "state 2" and so on,
    // keeps a read from passing on what an earlier case left there.
    const CString value(pl::FromUtf8("state " + std::to_string(++index)));
    EXPECT_TRUE(SetFileDesignNote(address, CString(note_keys::kCurrentState), value));
    EXPECT_TRUE(fs::exists(c.note));
    CString read;
    EXPECT_TRUE(GetFileDesignNote(address, CString(note_keys::kCurrentState), read));
    EXPECT_EQ(read, value);
  }
  EXPECT_FALSE(fs::exists(scratch_.path() + "/Z|")) << "no folder named after the drive";
  EXPECT_FALSE(fs::exists(scratch_.path() + "/Z"));
}

TEST_F(WorkflowPaths, ServerNameCaseIsRememberedUntilCleared) {
  site_testing::SiteOnServer& server = AddSite("folder");
  fs::create_directories(server.serverFolder() + "/Images");
  const CString root = server.Web("");
  // The remembered names outlive a test, so one left by an earlier test could answer for the same
  // address.
  ClearServerNameCase();
  EXPECT_EQ(GetServerNameCase(root, CString(u"images")), CString(u"Images"));
  fs::rename(server.serverFolder() + "/Images", server.serverFolder() + "/IMAGES");
  // The folder on the server is now "IMAGES", yet the old spelling is expected: the answer comes
  // from the map without a new listing.
  EXPECT_EQ(GetServerNameCase(root, CString(u"images")), CString(u"Images"));
  ClearServerNameCase();
  EXPECT_EQ(GetServerNameCase(root, CString(u"images")), CString(u"IMAGES"));
  // A folder the server does not have gives back the name as it was asked for.
  EXPECT_EQ(GetServerNameCase(root, CString(u"none")), CString(u"none"));
}

}  // namespace
