// The site bar's site combo as a fill lists it: the places, the server
// configurations before the sites, both in the site list's new order, and
// the entry the fill selects.
#include "siteviews/window/site_combo_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"

namespace {

// The tests share the one site list that CSites::Get() returns, so the fixture empties it around
// each test. SetUp also sets the current indexes to -1, since a leftover index would win over the
// remembered entry in the selection.
class SiteComboEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSites::Get().RemoveAll();
    CSites::Get().m_CurrentSite = -1;
    CSites::Get().m_CurrentServerConfiguration = -1;
  }
  void TearDown() override {
    CSites::Get().RemoveAll();
    CSites::Get().m_CurrentServerConfiguration = -1;
  }

  static void AddSite(const char16_t* name, bool serverConfiguration = false) {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_ServerConfiguration = serverConfiguration;
    if (serverConfiguration) site.m_RemoteAccess.m_AccessType = kAccessFTP;
    CSites::Get().Add(std::move(site));
  }
  // The entries after the places, as "text:data".
  static std::vector<std::string> SiteEntries(const std::vector<SiteComboEntry>& entries) {
    std::vector<std::string> listed;
    for (const SiteComboEntry& entry : entries) {
      // The data words of the places, the separator and the define entry are negative, from -10 to
      // -1, so this keeps just the entries that carry a site index.
      if (entry.data >= 0) listed.push_back(pl::ToUtf8(entry.text.View()) + ":" + std::to_string(entry.data));
    }
    return listed;
  }
  static std::vector<SiteComboEntry> Fill() {
    // Answering -1 means the shell has no icon, which makes the fill use its fixed pictures
    // whatever machine runs the test.
    return FillSiteComboEntries([](const CString&) { return -1; });
  }
};

TEST_F(SiteComboEntriesTest, AnEmptyListGivesThePlacesTheSeparatorAndTheDefineEntryAndSelectsTheDesktop) {
  const std::vector<SiteComboEntry> entries = Fill();
  // Desktop, separator and define entry make three. ASSERT stops the test here, because size() - 2
  // below would wrap around on a shorter list.
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries.front().data, kSiteComboDesktopData);
  EXPECT_EQ(entries.front().picture, kSiteComboDesktopPicture) << "no icon: the fixed desktop picture";
  // The drives lie between the desktop and the last two entries: with five entries, i takes 1 and
  // 2. A machine without drives skips the loop.
  for (size_t i = 1; i + 2 < entries.size(); ++i) {
    EXPECT_EQ(entries[i].data, kSiteComboDriveData) << i;
    EXPECT_EQ(entries[i].picture, kSiteComboDrivePicture) << i;
    const std::string text = pl::ToUtf8(entries[i].text.View());
    // The label must end like "Disk (C:)": of its 9 characters, those at 4 and 5 are " (", the one
    // at 7 is the colon. More than five characters means a name stands before the drive.
    EXPECT_TRUE(text.size() > 5 && text.substr(text.size() - 5, 2) == " (" && text.back() == ')' &&
                text[text.size() - 2] == ':')
        << text;
  }
  EXPECT_EQ(entries[entries.size() - 2].text, CString(u"------------------------"));
  EXPECT_EQ(entries[entries.size() - 2].data, kSiteComboSeparatorData);
  EXPECT_EQ(entries.back().data, kSiteComboDefineData);
  EXPECT_EQ(entries.back().picture, kSiteComboDefinePicture);
  int remembered = 0;
  EXPECT_EQ(SelectedSiteComboEntry(entries, true, remembered), 0);
  // This index is the separator's. The call takes it by reference and must set it back to 0.
  remembered = static_cast<int>(entries.size()) - 2;
  EXPECT_EQ(SelectedSiteComboEntry(entries, true, remembered), 0) << "the separator falls back to the desktop";
  EXPECT_EQ(remembered, 0);
  EXPECT_EQ(SelectedSiteComboEntry(entries, false, remembered), -1);
}

TEST_F(SiteComboEntriesTest, ThePlacesTakeTheShellsIconsWhereItHasThem) {
  // The desktop is asked for with an empty path, each drive with its root.
  std::vector<std::string> asked;
  const std::vector<SiteComboEntry> entries = FillSiteComboEntries([&](const CString& path) {
    asked.push_back(pl::ToUtf8(path.View()));
    // 7 and 8 differ from the fixed pictures, so an entry showing them must have got them from
    // this lookup.
    return path.IsEmpty() ? 7 : 8;
  });
  ASSERT_GE(entries.size(), 3u);
  // One question for each place and none for the last two entries, so asked[i] belongs to
  // entries[i] below.
  ASSERT_EQ(asked.size(), entries.size() - 2);
  EXPECT_EQ(asked.front(), "");
  EXPECT_EQ(entries.front().picture, 7);
  for (size_t i = 1; i + 2 < entries.size(); ++i) {
    EXPECT_EQ(entries[i].picture, 8) << i;
    EXPECT_EQ(asked[i].substr(1), ":\\") << asked[i];
  }
  EXPECT_EQ(entries.back().picture, kSiteComboDefinePicture) << "the other entries keep their pictures";
}

TEST_F(SiteComboEntriesTest, SitesAreListedInTheSiteListsNewOrderAfterTheServerConfigurations) {
  struct Case {
    std::vector<const char16_t*> sites;
    std::vector<const char16_t*> servers;
    std::vector<std::string> listed;
  };
  // Case is ignored when sorting, "_a" comes after "b", and names equal but for case keep the
  // order they were added in. In the last case Srv has index 2 in the sorted list, yet its entry
  // comes first.
  const Case cases[] = {
      {{u"b", u"A", u"c"}, {}, {"A:0", "b:1", "c:2"}},
      {{u"_a", u"b"}, {}, {"b:0", "_a:1"}},
      {{u"x", u"X"}, {}, {"x:0", "X:1"}},
      {{u"Shop", u"Blog"}, {u"Srv"}, {"ftp://Srv:2", "Blog:0", "Shop:1"}},
  };
  for (const Case& c : cases) {
    CSites::Get().RemoveAll();
    for (const char16_t* name : c.sites) AddSite(name);
    for (const char16_t* name : c.servers) AddSite(name, true);
    EXPECT_EQ(SiteEntries(Fill()), c.listed);
    EXPECT_EQ(SiteEntries(Fill()), c.listed) << "a second fill keeps the order";
  }
}

TEST_F(SiteComboEntriesTest, TheCurrentServerConfigurationIsSelectedOnItsSiteAfterTheSort) {
  AddSite(u"b");
  AddSite(u"Srv", true);
  AddSite(u"a");
  // Index 1 is Srv as added. Sorting to a, b, Srv moves it to 2, and the selection must still land
  // on it.
  CSites::Get().m_CurrentServerConfiguration = 1;
  const std::vector<SiteComboEntry> entries = Fill();
  int remembered = 5;
  const int selected = SelectedSiteComboEntry(entries, true, remembered);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(entries[static_cast<size_t>(selected)].text, CString(u"ftp://Srv"));
  EXPECT_EQ(remembered, 5) << "the remembered entry is not looked at";
}

}  // namespace
