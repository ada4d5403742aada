/*
 * Checks how shared settings are parsed, written and loaded from disk: the layout, the status of
 * damaged files, values that survive repeated writing, and the defaults derived from a site's
 * address. Most tests wrap a few role lines into a whole file, parse it through the fixture's
 * Read, which also checks the status, and compare the result as UTF-8. The fixture replaces the
 * host lookup and sets the page extensions, so the derived defaults do not depend on the machine's
 * network.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/settings_defaults.h"
#include "server/admin/testing/admin_test_support.h"
#include "shell/app/corvel_app.h"

namespace {

// A file around the given role lines (and lines after the roles).
CString FileText(const std::string& roleLines, const std::string& afterRoles = "",
                 const std::string& versions = "write_vers_major='3' read_vers_major='5' read_vers_minor='1'") {
  // The second argument lands after the role list but still inside the root, so a test can show
  // what an element means there. The default versions are the ones WriteXML itself emits.
  return CString(pl::FromUtf8("<orvanel_tessaline_hub " + versions + ">\r\n<group_list>\r\n" + roleLines +
                              "</group_list>\r\n" + afterRoles + "</orvanel_tessaline_hub>\r\n"));
}

// The smallest role that reads: a name is enough.
const std::string kRole = "<group_list_item><group_name value='Editors' /></group_list_item>\r\n";

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lookup is set through a free function and outlasts the fixture, so the former one is
    // kept and put back in TearDown.
    formerLookup_ = SetSettingsHostLookup(&NoHostResolves);
    // The program's editable page extensions: htm, then html.
    app_.editableTypes.extensions.Add(u"HTM");
    app_.editableTypes.extensions.Add(u"HTML");
  }
  void TearDown() override { SetSettingsHostLookup(formerLookup_); }

  // A wrong status is recorded but does not end the test, so a caller that goes on to use the
  // settings must first assert that there are any.
  std::unique_ptr<CZAdminSettings> Read(const CString& text, int expectedStatus = kSettingsGood) {
    std::unique_ptr<CZAdminSettings> settings;
    EXPECT_EQ(CZAdminSettings::ParseText(text, nullptr, settings), expectedStatus) << AdminUtf8(text);
    return settings;
  }
  std::unique_ptr<CZAdminSettings> ReadBack(const CZAdminSettings& settings) {
    CString text;
    EXPECT_TRUE(settings.WriteXML(text, true));
    return Read(text);
  }

  // Declared before the application, so it is constructed first and destroyed last.
  DocumentTestServices services_;
  CorvelApp app_;
  SettingsHostLookup formerLookup_ = nullptr;
};

// The constructor already supplies a role, but without a name; the name must be set before the
// object can be written.
TEST_F(SettingsFileTest, ANewObjectIsWrittenInTheFilesLayout) {
  CZAdminSettings settings(true, CString());
  settings.roles.front()->SetName(u"Editors");
  CString text;
  ASSERT_TRUE(settings.WriteXML(text, true));
  const std::string file = AdminUtf8(text);
  // With position 0, rfind tries only the very start, so this holds just when the text begins with
  // these lines.
  EXPECT_EQ(file.rfind("<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
                       "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n",
                       0),
            0u);
  EXPECT_TRUE(file.ends_with("</web_server_settings>\r\n</orvanel_tessaline_hub>\r\n"));
  // The line breaks on both sides make the match cover the whole line, its number of tabs
  // included.
  for (const char* line :
       {"\r\n\t<site_name value='' />\r\n", "\r\n\t\t\t<revision_history_levels value='0' />\r\n",
        "\r\n\t\t\t<guard_index_filename value='' />\r\n", "\r\n\t\t\t\t<style_css_filter_file_path value='' />\r\n",
        "\r\n\t<admin_password value='' />\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
  // A role without a name would not read again, so it is not written.
  settings.roles.front()->SetName(CString());
  EXPECT_FALSE(settings.WriteXML(text, true));
  // No roles at all is refused as well, in step with the reader, which calls a file with an empty
  // role list invalid.
  settings.roles.clear();
  EXPECT_FALSE(settings.WriteXML(text, false));
}

// The rows around the versions show that a read major of 6 is too new, 3 too old, and a missing
// minor invalid. The others misplace or empty one element: a role's element before the first role,
// a role after the list, an empty list of index files. A password value of 31 or 33 characters is
// invalid, though an empty one reads in another test.
TEST_F(SettingsFileTest, StatusesOfFilesThatDoNotRead) {
  const struct {
    CString text;
    int status;
  } cases[] = {
      {FileText(kRole, "", "write_vers_major='3' read_vers_major='6' read_vers_minor='1'"), kSettingsTooNew},
      {FileText(kRole, "", "write_vers_major='3' read_vers_major='3' read_vers_minor='1'"), kSettingsTooOld},
      {FileText(kRole, "", "write_vers_major='3' read_vers_major='5'"), kSettingsInvalid},
      {FileText(""), kSettingsInvalid},
      {FileText("<group_list_item><group_name value='' /></group_list_item>\r\n"), kSettingsInvalid},
      {FileText("<group_name value='A' />\r\n" + kRole), kSettingsInvalid},
      {FileText("<group_enabled value='true' />\r\n" + kRole), kSettingsInvalid},
      {FileText(kRole + "<admin_password value='" + std::string(31, 'A') + "' />"), kSettingsInvalid},
      {FileText(kRole + "<admin_password value='" + std::string(33, 'A') + "' />"), kSettingsInvalid},
      {FileText(kRole, "<site_name value='x' />\r\n"), kSettingsGood},
      {FileText(kRole, "<group_list_item />\r\n"), kSettingsInvalid},
      {FileText(kRole, "<index_files></index_files>\r\n"), kSettingsInvalid},
  };
  for (const auto& each : cases) Read(each.text, each.status);
}

// A file cut short (a full disk, a broken transfer) still parses, its root
// closed by the parser: without its end tag it is damaged, never good.
TEST_F(SettingsFileTest, AFileCutShortIsDamaged) {
  CZAdminSettings settings(true, CString());
  settings.roles.front()->SetName(u"Editors");
  CString text;
  ASSERT_TRUE(settings.WriteXML(text, true));
  // The uncut text must read first, or the failures below would prove nothing; a comment after the
  // root's end tag is no damage.
  Read(text);
  Read(text + u"\r\n<!-- kept -->\r\n");
  const int length = text.GetLength();
  // The last four characters are "b>" and the line break, so the smallest cut leaves the root's
  // end tag unfinished. Cutting only two would leave the tag whole.
  for (const int kept : {length / 2, length * 9 / 10, length - 4}) {
    SCOPED_TRACE(kept);
    Read(text.Left(kept), kSettingsInvalid);
  }
}

TEST_F(SettingsFileTest, ValuesComeBackAsTheyWereWritten) {
  // FileText puts both elements after the list's end tag, and FALSE in capitals must still read as
  // false.
  auto settings = Read(FileText(kRole + "<group_enabled value='FALSE' /><admin_password value='' />"));
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->roles.front()->group_enabled);  // after the first role, it is the role's
  settings->admin_e_mail2 = u"Ab";
  settings->site_name = u"& < > \" '";
  auto asset = std::make_unique<SharedAsset>();
  // The name holds a bare ampersand and the literal text "&amp;": unescaping twice would turn the
  // second into the first, and a missing escape would do the same on reading.
  asset->name = u"Tom & Jerry &amp;";
  asset->kind = kAssetImage;
  asset->address = u"http://www.example.test/images/a.gif";
  asset->altText = u"<alt>";
  settings->site_root_url = u"http://www.example.test/";
  settings->sitewide_shared_assets.push_back(std::move(asset));
  CString text;
  ASSERT_TRUE(settings->WriteXML(text, false));
  // The address is written as two hexadecimal digits for each character: "A" is 41 and "b" is 62.
  EXPECT_NE(AdminUtf8(text).find("<admin_e_mail2 value='4162' />"), std::string::npos);
  EXPECT_NE(AdminUtf8(text).find("value='&amp; &lt; &gt; &quot; &apos;'"), std::string::npos);
  EXPECT_NE(AdminUtf8(text).find("<admin_password value='' />"), std::string::npos);
  std::unique_ptr<CZAdminSettings> again = std::move(settings);
  // One pass could hide an escape that is added or lost each time; over three passes the change
  // would add up.
  for (int cycle = 0; cycle < 3; ++cycle) {
    // Read hands the parser no site, so the root is carried over by hand before the next write.
    const CString root = again->site_root_url;
    again = ReadBack(*again);
    ASSERT_TRUE(again);
    again->site_root_url = root;
  }
  EXPECT_EQ(AdminUtf8(again->admin_e_mail2), "Ab");
  EXPECT_EQ(AdminUtf8(again->site_name), "& < > \" '");
  ASSERT_EQ(again->sitewide_shared_assets.size(), 1u);
  EXPECT_EQ(AdminUtf8(again->sitewide_shared_assets[0]->name), "Tom & Jerry &amp;");
  EXPECT_EQ(AdminUtf8(again->sitewide_shared_assets[0]->altText), "<alt>");
  // A character the format cannot carry is refused, not cut to a byte.
  again->admin_e_mail2 = u"\u0141@example.test";
  // U+0141 is 321, beyond the 255 that two digits can hold; its low byte, 41, would come back as
  // "A".
  EXPECT_FALSE(again->WriteXML(text, false));
}

TEST_F(SettingsFileTest, RoleValuesAreReadAsTheFileMeansThem) {
  auto settings =
      Read(FileText("<group_list_item><group_name value='Editors' />"
                    "<group_full_edit_access value='false' />"
                    "<group_edit_access_list><group_edit_access_list_item value='docs' />"
                    "<group_edit_access_list_item value='' />"
                    "<group_edit_access_list_item value='/a/'></group_edit_access_list_item></group_edit_access_list>"
                    "<font_use_font_tag value='true' /><font_use_css value='true' />"
                    "<image_enable_img_processing value='false' /><image_restrict_dimensions value='true' />"
                    "<new_unlimited_image_size value='false' />"
                    "<group_templates_list><group_templates_list_item value='/Templates/a.tlt' />"
                    "<group_templates_list_item value='../../outside.tlt' /></group_templates_list>"
                    "<style_css_filter_file_path value='/../../etc/filter.css' />"
                    "</group_list_item>\r\n",
                    "<guard_index_filename value='../index.htm' />\r\n"));
  ASSERT_TRUE(settings);
  const CZGroupSettings& role = *settings->roles.front();
  std::vector<std::string> folders;
  for (const CString& folder : role.GetEditableFolders(false)) folders.push_back(AdminUtf8(folder));
  // Folders gain the slashes they lack and keep the file's order: "docs" becomes "/docs/", an
  // empty value the root, and "/a/" stays.
  EXPECT_EQ(folders, (std::vector<std::string>{"/docs/", "/", "/a/"}));
  // The file asks for both font tags and CSS; CSS wins and the font tag setting is turned off.
  EXPECT_FALSE(role.font_use_font_tag);
  // The file states the opposite sense: false for unlimited size means that the limit applies.
  EXPECT_TRUE(role.limit_image_size);
  // The file says false here and true for the next value, so neither is taken over as written.
  EXPECT_TRUE(role.image_enable_img_processing);
  EXPECT_FALSE(role.image_restrict_dimensions);
  // Paths that would lead out of the site are dropped.
  ASSERT_EQ(role.group_templates_list.size(), 1u);
  EXPECT_TRUE(role.style_css_filter_file_path.IsEmpty());
  EXPECT_TRUE(settings->guard_index_filename.IsEmpty());

  // Read version 4.0 is still accepted, and its template path without an extension is given
  // ".dwt".
  auto old = Read(
      FileText("<group_list_item><group_name value='A' /><group_templates_list>"
               "<group_templates_list_item value='/Templates/plain' /></group_templates_list></group_list_item>\r\n",
               "", "write_vers_major='3' read_vers_major='4' read_vers_minor='0'"));
  ASSERT_TRUE(old);
  EXPECT_EQ(AdminUtf8(old->roles.front()->group_templates_list.front()), "/Templates/plain.dwt");
}

TEST_F(SettingsFileTest, AliasesAndIndexFilesWhenTheHostDoesNotResolve) {
  const struct {
    const char* root;
    std::vector<std::string> aliases;
  } cases[] = {
      {"http://a.b.c/", {"http://a.b.c/", "http://a/"}},
      {"http://b.c/", {"http://b.c/", "http://www.b.c/"}},
      {"http://www.b.c/", {"http://www.b.c/", "http://b.c/", "http://www/"}},
      {"http://192.168.1.2/", {"http://192.168.1.2/"}},
  };
  for (const auto& each : cases) {
    CZAdminSettings settings(true, CString(pl::FromUtf8(each.root)));
    std::vector<std::string> aliases;
    for (const CString& alias : settings.url_aliases) aliases.push_back(AdminUtf8(alias));
    EXPECT_EQ(aliases, each.aliases) << each.root;
    std::vector<std::string> index;
    for (const CString& name : settings.index_files) index.push_back(AdminUtf8(name));
    // "index" and "default" are paired for each extension in turn, and "welcome" follows for both;
    // the extensions registered in capitals come out in lower case.
    EXPECT_EQ(index, (std::vector<std::string>{"index.htm", "default.htm", "index.html", "default.html", "welcome.htm",
                                               "welcome.html"}));
  }
}

TEST_F(SettingsFileTest, LoadingRecordsTheFilesTime) {
  pl::ScratchFolder folder("ql-settings");
  const std::string path = folder.Write("hub.qsi", AdminUtf8(FileText(kRole)));
  std::unique_ptr<CZAdminSettings> settings;
  ASSERT_EQ(CZAdminSettings::LoadFromFile(CString(pl::FromUtf8(path)), nullptr, settings), kSettingsGood);
  // FetchSiteSettings skips parsing only when this flag is set and the recorded time equals the
  // file's, so loading must set both.
  EXPECT_TRUE(settings->loaded_from_file);
  EXPECT_NE(settings->file_time, 0);
  // The pointer still holds the settings loaded above; a failed load must clear it, so that old
  // settings do not pass for the new file's.
  EXPECT_EQ(CZAdminSettings::LoadFromFile(u"", nullptr, settings), kSettingsUnreadable);
  EXPECT_EQ(settings, nullptr);
  EXPECT_EQ(CZAdminSettings::LoadFromFile(CString(pl::FromUtf8(path + ".none")), nullptr, settings),
            kSettingsUnreadable);
}

}  // namespace
