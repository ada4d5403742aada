// The site object's command bridge and file operations over the real panel
// manager's site files panel and real site definitions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/site_transfers.h"
#include "foundation/strings/string_tables.h"
#include "media/preview/browser_list.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/system/message_box.h"
#include "script/api/application/browser_preview.h"
#include "script/api/sites/site_object_test_fixture.h"
#include "script/runtime/script_messages.h"

namespace site_object_test {
namespace {

using QVVerIR::testing::FtpTestServer;

// The wide message is turned into UTF-8 here because Run returns UTF-8 and the tests search that
// result for this text.
std::string NotCarriedOut(const char* name) {
  return api_test::Utf8(FormatScriptMessage(kMsgCommandNotCarriedOut, name));
}

class SiteCommandNativesTest : public SiteObjectTest {};

// SetUp turns the factory flag on, so clearing it in the body makes the factory return null for
// the panel from here on. The state natives must then answer false instead of failing, while a
// command native raises an error that carries its own name.
TEST_F(SiteCommandNativesTest, WithoutThePanelNothingIsEnabledAndCommandsReportTheirName) {
  g_makeScriptedSitePanel = false;
  EXPECT_EQ(Run(u"[site.canOpen(), site.getShowToolTips(), site.canRefresh('local')].join()"), "false,false,false");
  // Passing false marks a script that is expected to fail; the string that comes back is then
  // searched as error text.
  const std::string error = Run(u"site.selectAll()", false);
  EXPECT_NE(error.find(NotCarriedOut("selectAll")), std::string::npos) << error;
  // Opening a disabled entry is no error.
  EXPECT_EQ(Run(u"site.open()"), "undefined");
}

// Runs the same script twice for each row: once with just that row's command enabled, when the
// panel must record it, and once with nothing enabled, when the native must fail with its own name
// in the error.
TEST_F(SiteCommandNativesTest, EachCommandNativeRunsItsOwnCommandOnThePanel) {
  ScriptedSitePanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  const struct {
    const char16_t* native;
    UINT command;
  } cases[] = {
      {u"setAsHomePage", 32390},
      {u"deleteSelection", 32792},
      {u"invertSelection", 32349},
      {u"selectAll", 40050},
      {u"makeEditable", 32379},
      {u"renameSelection", 32378},
      {u"viewAsRoot", 32348},
      {u"recreateCache", 32367},
      {u"defineSites", 32369},
      {u"changeLink", 32368},
      {u"changeLinkSitewide", 32371},
      {u"addLinkToNewFile", 32388},
      {u"newHomePage", 32383},
      {u"addLinkToExistingFile", 32370},
      {u"removeLink", 32372},
      {u"selectHomePage", 32384},
      {u"newSite", 40026},
      {u"configureServer", 40027},
      {u"configureServerDelete", 40032},
      {u"setLayout", 32350},
      {u"cancelFTPCommand", 20089},
      {u"findLinkSource", 32374},
      {u"open", 57608},
      {u"makeNewTessalineFile", 32017},
      {u"makeNewFolder", 32783},
      {u"synchronize", 40069},
  };
  for (const auto& c : cases) {
    // With a single command enabled, a native bound to a wrong id is refused by the panel and
    // leaves received empty, so a mix-up between two rows cannot pass.
    panel->enabled = {c.command};
    panel->received.clear();
    // Each native gets the same three arguments. Three is also the count with which synchronize
    // goes to the panel; a fourth would send it to the site window instead.
    const CString script = CString(u"site.") + c.native + u"('a', 'b', true)";
    EXPECT_EQ(Run(script), "undefined") << api_test::Utf8(c.native);
    EXPECT_EQ(panel->received, std::vector<UINT>{c.command}) << api_test::Utf8(c.native);
    panel->enabled.clear();
    // 57608 is open, which returns undefined when disabled, so the failing half of the loop does
    // not apply to it.
    if (c.command == 57608) continue;
    // Names holding "table" in any case report as table operations.
    CString tableText;
    FormatLocalizedString(tableText, u"tableOperationsError/tableError", CString(c.native));
    // 32379 is makeEditable, and "Editable" ends in "table", so its error is the table operations
    // text. No other name in the list contains those letters.
    const std::string expected =
        c.command == 32379 ? api_test::Utf8(tableText) : NotCarriedOut(api_test::Utf8(c.native).c_str());
    const std::string error = Run(script, false);
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

TEST_F(SiteCommandNativesTest, StatesAskThePanelsHandlersAndTogglesRunOnlyOnChange) {
  ScriptedSitePanel* panel = Panel();
  // Local refresh (40028) and the remote newer selection (40030) are enabled, but their
  // counterparts 40029 and 40053 are not. The paired answers below must therefore differ, and
  // canRefresh('all') is false although the local half is available.
  panel->enabled = {32375, 57608, 40052, 30200, 40028, 40030};
  EXPECT_EQ(Run(u"[site.canShowPageTitles(), site.canOpen(), site.canConnect(), site.canBrowseDocument(),"
                u" site.canRename(), site.canRefresh('LOCAL'), site.canRefresh('remote'), site.canRefresh('all'),"
                u" site.canSelectNewer('remote'), site.canSelectNewer('local')].join()"),
            "true,true,true,true,false,true,false,false,true,false");

  // Both toggles are enabled but only 32377 is checked, so the getters can tell true from false
  // only by the check mark.
  panel->enabled = {32377, 32381};
  panel->checked = {32377};
  EXPECT_EQ(Run(u"[site.getShowHiddenFiles(), site.getShowToolTips()].join()"), "true,false");
  // The panel command is a plain toggle: sending it when the state already matches would hide the
  // files instead of leaving them shown. The setter therefore has to compare first.
  Run(u"site.setShowHiddenFiles(true)");
  EXPECT_TRUE(panel->received.empty()) << "already shown";
  // Receiving 32377 also removes it from checked, so the panel now reports hidden files as not
  // shown.
  Run(u"site.setShowHiddenFiles(false)");
  EXPECT_EQ(panel->received, std::vector<UINT>{32377});
  // The number 1 counts as true. Tool tips were unchecked, so 32381 is sent and added after the
  // earlier 32377, and the panel's flipped mark makes the getter below answer true.
  Run(u"site.setShowToolTips(1)");
  EXPECT_EQ(panel->received, (std::vector<UINT>{32377, 32381}));
  EXPECT_EQ(Run(u"site.getShowToolTips()"), "true");
}

TEST_F(SiteCommandNativesTest, PlacesRefreshAndSelectNewerFilesInTheirLists) {
  ScriptedSitePanel* panel = Panel();
  panel->enabled = {40028, 40029, 40053, 40030};
  // Refreshing everything goes to the site window rather than the panel, so without that window
  // there is nothing to record, even with 40028 and 40029 enabled.
  Run(u"site.refresh('ALL')");
  EXPECT_TRUE(window_->calls.empty()) << "no site window yet";
  OpenSiteWindow();
  // 'ALL' becomes one RefreshFileLists call on the window, while 'Local' and 'remote' become panel
  // commands 40028 and 40029. The mixed capitals show that place names are matched without regard
  // to case.
  Run(u"site.refresh('ALL'); site.refresh('Local'); site.refresh('remote')");
  EXPECT_EQ(window_->calls, std::vector<std::string>{"refresh lists"});
  EXPECT_EQ(panel->received, (std::vector<UINT>{40028, 40029}));
  // 'both' is not a place: the script fails and the panel's count stays at two.
  Run(u"site.refresh('both')", false);
  EXPECT_EQ(panel->received.size(), 2u);

  // In the docked layout the list worked on comes forward.
  window_->calls.clear();
  // RecordingSiteWindow starts collapsed, which is the docked layout, so each selection also
  // brings its list forward: 40030 goes with "show remote" and 40053 with "show local".
  Run(u"site.selectNewer('remote'); site.selectNewer('local')");
  EXPECT_EQ(panel->received, (std::vector<UINT>{40028, 40029, 40030, 40053}));
  EXPECT_EQ(window_->calls, (std::vector<std::string>{"show remote", "show local"}));
  // In the expanded layout the command still reaches the panel, but no list is brought forward, so
  // the window's calls stay at two.
  window_->collapsed = false;
  Run(u"site.selectNewer('local')");
  EXPECT_EQ(window_->calls.size(), 2u);
  Run(u"site.selectNewer('all')", false);
  // Two refreshes and three selections make five; the rejected 'all' adds nothing.
  EXPECT_EQ(panel->received.size(), 5u);
}

TEST_F(SiteCommandNativesTest, ImagesBrowsersSynchronizeAndNewFiles) {
  ScriptedSitePanel* panel = Panel();
  panel->enabled = {32386, 32354, 30201, 40069, 32783, 32017};
  // The format picks the command: 'PNG' sends 32386 and 'jpg' sends 32354.
  Run(u"site.saveAsImage('PNG'); site.saveAsImage('jpg')");
  EXPECT_EQ(panel->received, (std::vector<UINT>{32386, 32354}));

  BrowserList& browsers = GetBrowserList();
  // The browser list is shared beyond this test, so it is emptied before use and again afterwards.
  // Roles are given by index, which relies on the two entries being the only ones.
  browsers.Clear();
  browsers.Append(u"First", u"/bin/first", 0);
  browsers.Append(u"Second", u"/bin/second", 0);
  browsers.SetRole(0, kBrowserRolePrimary);
  browsers.SetRole(1, kBrowserRoleSecondary);
  panel->received.clear();
  // The word 'secondary' is resolved through the role set above, and the panel receives 30201.
  Run(u"site.browseDocument('secondary')");
  EXPECT_EQ(panel->received, std::vector<UINT>{30201});
  // A name that is neither a role nor a listed browser fails with message 9523.
  const std::string unknown = Run(u"site.browseDocument('none such')", false);
  EXPECT_NE(unknown.find(api_test::Utf8(FormatScriptMessage(9523))), std::string::npos) << unknown;
  browsers.Clear();

  // Three arguments run the panel's own synchronize; four the scripted one.
  OpenSiteWindow();
  panel->received.clear();
  Run(u"site.synchronize('site', 'get', true)");
  EXPECT_EQ(panel->received, std::vector<UINT>{40069});
  // The digits recorded are whole site, direction, and the two flags. ('SITE', 'Get', true, false)
  // gives 1, 1, 1, 0; ('selected', 'put', false, true) gives 0, 0, 0, 1; and 'both' gives
  // direction 2. 'x' is no error: whatever is not 'site' in this call counts as not the whole
  // site.
  Run(u"site.synchronize('SITE', 'Get', true, false); site.synchronize('selected', 'put', false, true);"
      u" site.synchronize('x', 'both', 0, 0)");
  EXPECT_EQ(window_->calls, (std::vector<std::string>{"sync 1110", "sync 0001", "sync 0200"}));

  // Nothing new goes into the site map.
  window_->focus = SiteViewFocus::kSiteMap;
  // 32783 and 32017 are still enabled on the panel, so these two false answers come from the
  // focused pane alone. Moving the focus to the local pane below turns both true with no change to
  // the panel.
  EXPECT_EQ(Run(u"[site.canMakeNewFile(), site.canMakeNewFolder()].join()"), "false,false");
  panel->received.clear();
  const std::string error = Run(u"site.makeNewFolder()", false);
  EXPECT_EQ(error.find("makeNewFolder"), std::string::npos) << "no text of its own: " << error;
  EXPECT_TRUE(panel->received.empty());
  window_->focus = SiteViewFocus::kLocal;
  EXPECT_EQ(Run(u"[site.canMakeNewFile(), site.canMakeNewFolder()].join()"), "true,true");
  EXPECT_EQ(Run(u"site.setConnectionState(true)"), "undefined");
}

// The argument 'site' stands for the panel's own selection, so these natives go through panel
// commands instead of looking up a file.
TEST_F(SiteCommandNativesTest, TheSelectionRunsTheFileCommandsWhichReportWhenDisabled) {
  ScriptedSitePanel* panel = Panel();
  // Get is enabled only while the panel has a selection.
  const std::string error = Run(u"site.get('site')", false);
  EXPECT_NE(error.find(NotCarriedOut("get")), std::string::npos) << error;
  EXPECT_EQ(Run(u"[site.canGet('site'), site.canCheckOut('site'), site.canCloak('site')].join()"), "false,false,false");
  // The ids are in the order of the calls below, from get (32778) to uncloak (40058), so the
  // received list can be compared with the same sequence.
  panel->enabled = {32778, 32779, 40048, 40070, 40036, 40056, 40058};
  Run(u"site.get('site'); site.put('site'); site.checkOut('site'); site.checkIn('site');"
      u" site.undoCheckOut('site'); site.cloak('site'); site.uncloak('site')");
  EXPECT_EQ(panel->received, (std::vector<UINT>{32778, 32779, 40048, 40070, 40036, 40056, 40058}));
  // Cloaking asks for a site window with a focused pane; "Site" is a URL.
  EXPECT_EQ(Run(u"[site.canCloak('site'), site.canUncloak('site'), site.isCloaked('site')].join()"),
            "false,false,true");
  OpenSiteWindow();
  // Opening the window moves the focused pane from none to the recorder's default, the local one.
  // The comparison with 'site' is exact, so 'Site' is taken as a URL, and no site holds it.
  EXPECT_EQ(Run(u"[site.canCloak('site'), site.canUncloak('site'), site.canCloak('Site')].join()"), "true,true,false");
}

// Tests of the natives when a file is named by its URL, against site definitions rooted in scratch
// folders.
class SiteFileURLTest : public SiteCommandNativesTest {
 protected:
  // Connections are closed while the sites are still listed, because the base TearDown empties the
  // list and nothing could be looked up after that. The listing cache goes too, so that one test's
  // server listings cannot answer another's.
  void TearDown() override {
    CSites& sites = CSites::Get();
    for (int i = 0; i < sites.GetCount(); ++i) GetVerIRAgent().Disconnect(sites.GetAt(i));
    GetVerIRAgent().ClearListingCache();
    SiteCommandNativesTest::TearDown();
  }

  static CString FileURL(const CString& path) {
    CString url(u"file:///");
    for (int i = 0; i < path.GetLength(); ++i) {
      const char16_t c = path[i];
      url += c == u':' ? u'|' : c == u'\\' ? u'/' : c;
    }
    url.Replace(u" ", u"%20");
    return url;
  }

  // The URL is pasted between single quotes, so it must hold no quote or backslash; FileURL has
  // already turned backslashes into slashes.
  std::string Ask(const char16_t* native, const CString& url) {
    return Run(CString(u"site.") + native + u"('" + url + u"')");
  }

  // A failed ASSERT here leaves only this helper, not the calling test. The stream is a temporary,
  // so the file is flushed and closed before the next statement runs a script that reads it.
  static void Write(const CString& path, const std::string& text) {
    std::string native;
    ASSERT_EQ(pl::ToNative(path.View(), pl::PathLookup::kCreate, native), 0u);
    std::ofstream(native, std::ios::binary) << text;
  }
};

TEST_F(SiteFileURLTest, UsableSitesCheckInOutAndLocksOfLongNames) {
  const CString folderRoot = Folder("folder site");
  CSiteInfo* folderSite = AddSite(u"Folder", folderRoot, kAccessLocalFolder);
  folderSite->m_RemoteAccess.m_RemoteDirectory = Folder("server");
  // Added with the default kAccessNone, this site fails the remote access half of
  // IsSiteUsableForURL; the server site below has access but fails the other half.
  AddSite(u"Bare", Folder("bare"));
  CSiteInfo* server = AddSite(u"Server", Folder("server site"), kAccessLocalFolder);
  server->m_ServerConfiguration = true;

  const CString page = FileURL(folderRoot + u"page.htm");
  const CString bare = FileURL(Folder("bare") + u"page.htm");
  const CString served = FileURL(Folder("server site") + u"page.htm");
  // No page.htm is written in any of these folders, so the answers depend on the site that holds
  // the path, not on the file. The last URL lies in no site at all.
  for (const char16_t* native : {u"canGet", u"canPut"}) {
    EXPECT_EQ(Ask(native, page), "true") << api_test::Utf8(native);
    EXPECT_EQ(Ask(native, bare), "false") << api_test::Utf8(native);
    EXPECT_EQ(Ask(native, served), "false") << api_test::Utf8(native);
    EXPECT_EQ(Ask(native, CString(u"file:///Z|/nowhere/page.htm")), "false");
  }
  EXPECT_EQ(Ask(u"canCheckIn", page), "false") << "check-in and check-out are off";
  folderSite->m_RemoteAccess.m_EnableCheckInOut = true;
  EXPECT_EQ(Ask(u"canCheckIn", page), "true");

  // A 30-character name: its lock carries the whole name.
  const CString name(u"a-page-named-with-thirty-c.htm");
  ASSERT_EQ(name.GetLength(), 30);
  const CString longPage = folderRoot + name;
  Write(longPage, "page");
  // The first 27 of the 30 characters are the stem and its dot, so this lock is named
  // "a-page-named-with-thirty-c..LCK". The real lock adds .LCK to the full name, extension
  // included.
  Write(folderRoot + name.Left(27) + u".LCK", "someone||s@x.test");
  EXPECT_EQ(Ask(u"canCheckOut", FileURL(longPage)), "true") << "a cut name is no lock of this file";
  EXPECT_EQ(Ask(u"canUndoCheckOut", FileURL(longPage)), "false");
  // The lock's text holds the user's name before the two bars and the mail address after them;
  // only the name is returned as the check-out user.
  Write(longPage + u".LCK", "Ann Smith||ann@x.test");
  EXPECT_EQ(Ask(u"canCheckOut", FileURL(longPage)), "false");
  EXPECT_EQ(Ask(u"canUndoCheckOut", FileURL(longPage)), "true");
  EXPECT_EQ(Ask(u"getCheckOutUserForFile", FileURL(longPage)), "Ann Smith");
  // A file with no lock gives undefined, not an empty string.
  EXPECT_EQ(Ask(u"getCheckOutUserForFile", page), "undefined");
  // Escapes are undone before the path is looked up.
  EXPECT_NE(page.Find(u"%20"), -1);

  // An entry is a full local path ending in a backslash and covers what lies below it. Neither the
  // folder nor a.htm exists on disk, so the answer comes from the path alone.
  folderSite->m_CloakedDirs = {folderRoot + u"private\\"};
  EXPECT_EQ(Ask(u"isCloaked", FileURL(folderRoot + u"private\\a.htm")), "true");
  EXPECT_EQ(Ask(u"isCloaked", page), "false");
  EXPECT_EQ(Ask(u"canCloak", page), "false");
  // The bare site can be searched locally but not located remotely, since it has no remote access.
  // The folder site passes for 'remote', and 'both' is not a side, so it is false.
  EXPECT_EQ(Run(CString(u"site.canFindInSiteFiles('local', '") + bare + u"') + ' ' + site.canLocateInSite('remote', '" +
                bare + u"') + ' ' + site.canFindInSiteFiles('remote', '" + page +
                u"') + ' ' +"
                u" site.canFindInSiteFiles('both', '" +
                page + u"')"),
            "true false true false");
}

TEST_F(SiteFileURLTest, AFileOfAnFTPSiteIsGotFromTheServerByItsURL) {
  // Locals are destroyed in reverse order, so the transfer services end before the server does.
  FtpTestServer server;
  SiteTransferServices services;
  const CString root = Folder("ftp site");
  CSiteInfo* site = AddSite(u"Shop", root, kAccessFTP);
  site->m_RemoteAccess.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server.port())));
  site->m_RemoteAccess.m_User = CString(pl::FromUtf8(FtpTestServer::kUser));
  site->m_RemoteAccess.m_Password = CString(pl::FromUtf8(FtpTestServer::kPassword));
  // The file is put only in the server's root. The site's local folder starts empty, so the text
  // read back at the end can have come only through the transfer.
  std::ofstream(server.root() + "/index.htm", std::ios::binary) << "from server";

  EXPECT_EQ(Ask(u"canGet", FileURL(root + u"index.htm")), "true");
  // Zero means the file was transferred; a refusal returns a message number instead, as below.
  EXPECT_EQ(Ask(u"get", FileURL(root + u"index.htm")), "0");
  std::string native;
  ASSERT_EQ(pl::ToNative((root + u"index.htm").View(), pl::PathLookup::kExisting, native), 0u);
  std::ifstream in(native, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "from server");

  // A file no site holds is refused with the number of the message shown.
  pl::ScriptedMessageBoxes boxes;
  // The refusal is a return value and not a script error, which is why Run still expects success
  // here.
  EXPECT_EQ(Ask(u"get", CString(u"file:///Z|/nowhere/page.htm")), std::to_string(kMessageNoSite));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

}  // namespace
}  // namespace site_object_test
