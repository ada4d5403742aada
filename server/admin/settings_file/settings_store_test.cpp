// Storing a site's settings file on a folder server and on the loopback FTP
// server: both copies written, the compatibility and robots files, the
// check against a newer server copy, a failed upload undone, and removing.
#include "server/admin/settings_file/settings_store.h"

#include <filesystem>
#include <regex>
#include <string>

#include "SiteManager/site_manager.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/settings_file/settings_fetch.h"
#include "server/admin/settings_file/settings_file_places.h"
#include "server/admin/testing/site_files_test_support.h"

namespace {

namespace fs = std::filesystem;

// Each role gets a name because WriteXML refuses one without. Called with no names, this makes
// settings that cannot be stored.
std::unique_ptr<CZAdminSettings> SettingsWithRoles(std::initializer_list<const char16_t*> names) {
  auto settings = std::make_unique<CZAdminSettings>(false, u"http://www.example.test/");
  for (const char16_t* name : names) {
    auto role = std::make_unique<CZGroupSettings>(false);
    role->SetName(name);
    settings->roles.push_back(std::move(role));
  }
  return settings;
}

class SettingsStoreTest : public SiteFilesTest {
 protected:
  void SetUp() override {
    SiteFilesTest::SetUp();
    // The stores under test write to the file named here, so it is set before each test; tests of
    // the naming itself overwrite it.
    site_->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
  }
  // Reads the server's folder directly, not through the site manager. A missing file reads as
  // empty text, which is how the removal tests recognise a deleted one.
  std::string ServerFile(const std::string& name = kSettingsName) const {
    const std::string path = ServerPath("_qv/" + name);
    return fs::exists(path) ? pl::ScratchFolder::Read(path) : std::string();
  }
  std::string LocalFile() const {
    const std::string path = LocalPath(std::string("_qv/") + kSettingsName);
    return fs::exists(path) ? pl::ScratchFolder::Read(path) : std::string();
  }
  const CZAdminSettings* Settings() const {
    return dynamic_cast<const CZAdminSettings*>(site_->m_pAdminSettings.get());
  }
};

TEST_P(SettingsStoreTest, BothCopiesAndTheCompatibilityFileAreWritten) {
  ASSERT_TRUE(WriteSiteSettings(index_, SettingsWithRoles({u"Admins", u"Writers"}), std::nullopt));
  const std::string written = ServerFile();
  EXPECT_NE(written.find("<group_name value='Writers'"), std::string::npos) << written;
  // The upload sends the local file, so the two copies must agree byte for byte.
  EXPECT_EQ(LocalFile(), written);
  EXPECT_NE(ServerFile("quillory.xml").find("TLCompatibility"), std::string::npos);
  ASSERT_NE(Settings(), nullptr);
  EXPECT_EQ(Settings()->roles.size(), 2u);

  // The first store left this file behind; unless it is removed, the check after the second store
  // would prove nothing.
  fs::remove(ServerPath("_qv/quillory.xml"));
  auto older = SettingsWithRoles({u"Admins"});
  // Settings made by the helper keep the constructor's version, with which the first store wrote
  // the compatibility file; 4 makes WriteSiteSettings skip that step.
  older->read_vers_major = 4;
  ASSERT_TRUE(WriteSiteSettings(index_, std::move(older), std::nullopt));
  EXPECT_FALSE(fs::exists(ServerPath("_qv/quillory.xml"))) << "only version 5 files keep the sibling's file";
}

TEST_P(SettingsStoreTest, ANewerServerCopyIsReplacedOnlyAfterTheAdministratorAgrees) {
  WriteServerSettings(SettingsFile(Role("Theirs")));
  ASSERT_TRUE(FetchSiteSettings(true, site_, true));
  // Kept as a pointer so that the test can tell the very same object from an equal copy after the
  // refusal. The second store replaces the settings, so it is not used after that.
  const CZAdminSettings* mine = Settings();
  int64_t opened = 0;
  ASSERT_TRUE(CZSiteManager::GetInstance().GetModificationTime(
      u"http://www.example.test/_qv/" + CString(pl::FromUtf8(kSettingsName)), kLocationLive, opened));
  // Makes the server's copy later than opened, so the comparison with the expected time fails and
  // the question is asked.
  TouchLater(ServerPath(std::string("_qv/") + kSettingsName), 120);
  const std::string theirs = ServerFile();
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(WriteSiteSettings(index_, SettingsWithRoles({u"Mine"}), opened));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/changed before write"));
    EXPECT_EQ(ServerFile(), theirs);
    // The refusal comes before the new settings are installed, so not even a copy of the former
    // ones has taken their place.
    EXPECT_EQ(Settings(), mine);
  }
  pl::ScriptedMessageBoxes boxes;
  // The same expected time again: the server's copy is still newer, and this time the answer lets
  // the store replace it.
  boxes.Answer(IDOK);
  EXPECT_TRUE(WriteSiteSettings(index_, SettingsWithRoles({u"Mine"}), opened));
  EXPECT_NE(ServerFile().find("'Mine'"), std::string::npos);
}

TEST_P(SettingsStoreTest, RobotsAreWrittenOnceAndNeverReplaced) {
  ASSERT_TRUE(WriteRobotsFile(index_));
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("robots.txt")),
            "User-agent: *\r\nDisallow: /_qv/\r\nDisallow: /_notes/\r\nDisallow: /_baks/\r\nDisallow: /QVWIP/\r\n\r\n"
            "User-agent: googlebot\r\nDisallow: *.qsi\r\n");
  // Stands for a robots file the site's owner wrote. The second call must report success and still
  // leave this shorter text alone.
  std::ofstream(ServerPath("robots.txt"), std::ios::binary) << "User-agent: *\r\n";
  EXPECT_TRUE(WriteRobotsFile(index_));
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("robots.txt")), "User-agent: *\r\n");
}

TEST_P(SettingsStoreTest, DeletingFromBothPlacesCountsAMissingLocalCopyAsDeleted) {
  const CString address = u"http://www.example.test/_qv/" + CString(pl::FromUtf8(kSettingsName));
  EXPECT_TRUE(DeleteFromBothLocations(address)) << "nothing on the server";
  WriteServerSettings(SettingsFile(Role("Writers")));
  // The file was put on the server only, so this takes the path where no local copy has to be
  // deleted.
  EXPECT_TRUE(DeleteFromBothLocations(address));
  EXPECT_EQ(ServerFile(), "");

  // A full store creates both copies, so the removal now has to clear both places.
  ASSERT_TRUE(WriteSiteSettings(index_, SettingsWithRoles({u"Writers"}), std::nullopt));
  ASSERT_TRUE(RemoveSiteSettings(index_));
  EXPECT_EQ(ServerFile(), "");
  EXPECT_EQ(LocalFile(), "");
  EXPECT_TRUE(site_->m_HubFileName.IsEmpty());
  ASSERT_NE(Settings(), nullptr);
  // Shows that the settings now installed are the defaults and not those stored above.
  EXPECT_FALSE(Settings()->loaded_from_file);
}

bool IsTutorial(const CSiteInfo&) { return true; }

TEST_P(SettingsStoreTest, TheFirstFileGetsAnUnguessableNameAndTheTutorialSiteNoRobots) {
  const unsigned char digest[16] = {};
  // This marker counts as having no name, just as an empty one does, so creation has to make a new
  // name.
  site_->m_HubFileName = kNoSettingsFileName;
  // A local folder that never held settings has no reserved folder yet.
  fs::remove_all(LocalPath("_qv"));
  GetAdminNeighbours().isTutorialSite = &IsTutorial;
  const bool made = CreateSiteSettingsFile(true, index_, digest, CString());
  // The hook is shared by the whole process and is reset before the assertion, because a failed
  // ASSERT_TRUE leaves the test at once and later tests would still see a tutorial site.
  GetAdminNeighbours().isTutorialSite = nullptr;
  ASSERT_TRUE(made);
  const std::string name = Utf8(site_->m_HubFileName);
  EXPECT_TRUE(std::regex_match(name, std::regex("qlhub[0-9a-f]{16}\\.qsi"))) << name;
  EXPECT_NE(ServerFile(name).find("guard_index_filename value='index.html'"), std::string::npos) << ServerFile(name);
  EXPECT_FALSE(fs::exists(ServerPath("robots.txt")));
  EXPECT_TRUE(fs::exists(LocalPath("_qv/" + name)));

  // A site whose settings already name the guard page is not probed.
  auto current = SettingsWithRoles({u"Writers"});
  current->guard_index_filename = u"index.htm";
  site_->SetAdminSettings(std::move(current));
  // Without this the name made above would be kept, and the comparison below would fail.
  site_->m_HubFileName.Empty();
  ASSERT_TRUE(CreateSiteSettingsFile(true, index_, digest, CString()));
  EXPECT_NE(Utf8(site_->m_HubFileName), name);
  // The hook is unset by now, so the site is an ordinary one and gets its robots file.
  EXPECT_TRUE(fs::exists(ServerPath("robots.txt")));
}

INSTANTIATE_TEST_SUITE_P(Servers, SettingsStoreTest, ::testing::Values(ServerKind::kFolder, ServerKind::kFtp),
                         KindName);

// The server refuses every upload.
class SettingsStoreFailureTest : public SettingsStoreTest {
 protected:
  // STOR is the FTP command for uploads. Downloads use another one, so the test can still fetch
  // the settings before its store fails.
  SettingsStoreFailureTest() { ftpOptions_.refuse = "STOR"; }
};

TEST_P(SettingsStoreFailureTest, AFailedUploadPutsBackTheFormerSettingsAndLocalCopy) {
  WriteServerSettings(SettingsFile(Role("Writers")));
  ASSERT_TRUE(FetchSiteSettings(true, site_, true));
  // The fetch has written the local copy by now; its text and time are what the failed store must
  // bring back.
  const std::string former = LocalFile();
  const auto formerTime = fs::last_write_time(LocalPath(std::string("_qv/") + kSettingsName));
  pl::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(WriteSiteSettings(index_, SettingsWithRoles({u"Admins", u"Writers"}), std::nullopt));
  EXPECT_EQ(LocalFile(), former);
  // The store rewrote the file before the upload failed, so an equal time shows that Restore set
  // it back after writing the bytes.
  EXPECT_EQ(fs::last_write_time(LocalPath(std::string("_qv/") + kSettingsName)), formerTime);
  ASSERT_NE(Settings(), nullptr);
  ASSERT_EQ(Settings()->roles.size(), 1u);
  EXPECT_EQ(Utf8(Settings()->roles.front()->GetName()), "Writers");
  ASSERT_FALSE(boxes.Shown().empty());
  CString expected;
  // The remote text is expected because the local file had been written when the upload was
  // refused.
  FormatLocalizedString(expected, u"AdminDialog/write hub remote failed", CString(u"Quillory"));
  EXPECT_EQ(pl::ToUtf8(boxes.Shown().back().text), Utf8(expected));
}

// Only the FTP server takes the refusal option, so the folder server is left out.
INSTANTIATE_TEST_SUITE_P(Servers, SettingsStoreFailureTest, ::testing::Values(ServerKind::kFtp), KindName);

}  // namespace
