/*
 * Runs the site's file transfers and the path commands against a local FTP test server and a
 * scratch folder, then checks results, shown messages and files on both sides. Two doubles stand
 * in for the transfer engine and the site views: the engine double moves real bytes through the
 * site's own agent and records what it was asked, the views double mostly counts calls. Some tests
 * call the fixture's site directly. The others move it into the global site list first, because
 * the path commands find their site there by local root.
 */
#include "SiteFTP/definitions/commands/site_file_commands.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/checks/site_checks_test_support.h"
#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/commands/transfer_engine.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/site_transfers.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpTestServer;
using site_checks_testing::SiteChecksTest;
using site_checks_testing::Wide;

// The transfer engine's part, done through the site's own agent and
// recorded.
class AgentEngine : public SiteTransferEngine {
 public:
  // The setter hands back the engine that was installed before, and the destructor puts it back,
  // so the double is in force just for its own lifetime.
  AgentEngine() : previous_(SetSiteTransferEngine(this)) {}
  ~AgentEngine() override { SetSiteTransferEngine(previous_); }

  int ConnectSiteForTransfer(CSiteInfo& site, const CString& password, bool, bool, bool) override {
    // Counted before the access check, so a site without remote access still adds one. The tests
    // use this to tell a refusal before connecting from one after it.
    ++connects;
    if (!site.IsRemoteDefined()) return -1;
    return GetVerIRAgent().Connect(site.m_RemoteAccess.m_Host, site.m_RemoteAccess.m_User, password, &site);
  }
  void ClearOperationFiles() override { ++cleared; }
  void SetTransferRunning(bool running) override { runningMarks.push_back(running); }
  int GetSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString&, int kind, bool checkOut) override {
    gets.push_back(parts);
    kinds.push_back(kind);
    checkOuts.push_back(checkOut);
    // For sub\page.htm the remote side is "/sub/" plus "page.htm", and the local side is the
    // site's root plus "sub\" plus "page.htm". The remote folder already holds the remote root,
    // while the local folder is relative to the site's root.
    return GetVerIRAgent().GetFile(parts.remoteFileFolder + parts.fileName,
                                   site.m_LocalDirectory + parts.localFolder + parts.fileName, -1, &site);
  }
  int PutSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString&, int checkIn) override {
    puts.push_back(parts);
    checkIns.push_back(checkIn);
    return GetVerIRAgent().PutFile(site.m_LocalDirectory + parts.localFolder + parts.fileName,
                                   parts.remoteFileFolder + parts.fileName, -1, kTransferBinary, 0, &site);
  }
  // The comma operator counts the call and then returns the prepared answer, so a test picks the
  // outcome through notesAnswer.
  int GetDesignNotesOfFile(CSiteInfo&, const SiteFileParts&) override { return ++notes, notesAnswer; }
  int PutDesignNotesOfFile(CSiteInfo&, const SiteFileParts&) override { return ++notes, notesAnswer; }
  // Just records the request and reports success; neither the server nor the local file changes.
  int UndoCheckOutOfFile(CSiteInfo&, const SiteFileParts& parts, const CString&, int kind) override {
    undos.push_back(parts);
    kinds.push_back(kind);
    return 0;
  }
  void EndAgentOperation(CSiteInfo&) override { ++ends; }
  void FlushFileOperationEvents() override { ++flushes; }
  void MatchLocalFileTime(CSiteInfo&, const CString& localPath, const CString&, const CString&) override {
    matched.push_back(localPath);
  }

  int connects = 0, cleared = 0, notes = 0, ends = 0, flushes = 0;
  // By default each file has no design note, which get and put do not treat as a failure.
  int notesAnswer = kNoDesignNotes;
  std::vector<bool> runningMarks, checkOuts;
  std::vector<int> kinds, checkIns;
  std::vector<SiteFileParts> gets, puts, undos;
  std::vector<CString> matched;

 private:
  SiteTransferEngine* previous_;
};

class RecordingViews : public SiteViews {
 public:
  RecordingViews() : previous_(SetSiteViews(this)) {}
  ~RecordingViews() override { SetSiteViews(previous_); }
  void BringMainWindowToTop() override { ++mainWindowRaised; }
  void ReloadChangedDocuments() override { ++reloads; }
  void ReloadOpenDocument(const CString& path) override { reloadedDocuments.push_back(path); }
  void SetFileTreeRedraw(bool on) override { redraws.push_back(on); }
  // Selected paths exist in the local view alone; any other view answers with an empty selection.
  std::vector<CString> GetSelection(SiteViewFocus view) override {
    return view == SiteViewFocus::kLocal ? localSelection : std::vector<CString>();
  }

  int mainWindowRaised = 0, reloads = 0;
  std::vector<bool> redraws;
  std::vector<CString> reloadedDocuments, localSelection;

 private:
  SiteViews* previous_;
};

class SiteFiles : public SiteChecksTest {
 protected:
  void SetUp() override {
    SiteChecksTest::SetUp();
    // The engine double creates no folders, so sub has to exist on both sides before a test
    // transfers into it.
    fs::create_directories(local_.path() + "/sub");
    fs::create_directories(server_.root() + "/sub");
    site_.m_SiteName = u"Shop";
    site_.m_LocalDirectory = Root();
    site_.m_RemoteAccess.m_AccessType = kAccessFTP;
    site_.m_RemoteAccess.m_Host = Wide("127.0.0.1:" + std::to_string(server_.port()));
    site_.m_RemoteAccess.m_User = Wide(FtpTestServer::kUser);
    site_.m_RemoteAccess.m_Password = Wide(FtpTestServer::kPassword);
    // Makes get and put go on to the design note step, which the tests count through
    // engine_.notes.
    site_.m_UploadMetafile = true;
  }
  // Listed sites are disconnected before RemoveAll drops them, since the agent is told the site by
  // pointer. The fixture's own site is disconnected separately because some tests connect through
  // it without listing it. Clearing the cache keeps a listing from reaching the next test.
  void TearDown() override {
    CSites& sites = CSites::Get();
    for (int i = 0; i < sites.GetCount(); ++i) GetVerIRAgent().Disconnect(sites.GetAt(i));
    GetVerIRAgent().Disconnect(&site_);
    GetVerIRAgent().ClearListingCache();
    sites.RemoveAll();
    SiteChecksTest::TearDown();
  }
  // Ends with a backslash, so tests append names directly and the engine double can join it with a
  // relative folder.
  CString Root() const { return CString(pl::FromNative(local_.path())) + u"\\"; }
  // Binary mode here and in Read keeps the bytes as they are, so contents compare exactly.
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  SiteTransferServices services_;
  FtpTestServer server_;
  pl::ScratchFolder local_{"ql-site-files"};
  CSiteInfo site_;
  // Declared after the site and the server and so destroyed before them: the previous engine and
  // views are back in place while both still exist.
  AgentEngine engine_;
  RecordingViews views_;
};

// Follows one successful pass through get, put, check-out and undo, checking how the path is split
// and which closing steps run.
TEST_F(SiteFiles, AFileInTheRootIsGotAndPutWithEmptyFolderParts) {
  Write(server_.root() + "/index.htm", "from server");
  EXPECT_EQ(site_.GetFile(Root() + u"index.htm", false, true, false), 0);
  EXPECT_EQ(Read(local_.path() + "/index.htm"), "from server");
  ASSERT_EQ(engine_.gets.size(), 1u);
  EXPECT_EQ(engine_.gets[0].fileName, CString(u"index.htm"));
  EXPECT_TRUE(engine_.gets[0].localFolder.IsEmpty());
  EXPECT_TRUE(engine_.gets[0].remoteFolder.IsEmpty());
  // With nothing between root and name, the folder part is empty and the remote folder is the bare
  // remote root.
  EXPECT_EQ(engine_.gets[0].remoteFileFolder, CString(u"/"));
  EXPECT_EQ(engine_.kinds, std::vector<int>{kTransferKindPlain});
  // The flag goes up once and comes down once, around the transfer and the design note step
  // together.
  EXPECT_EQ(engine_.runningMarks, (std::vector<bool>{true, false}));
  EXPECT_EQ(engine_.notes, 1) << "a missing design note does not fail the get";
  EXPECT_EQ(engine_.ends, 1);
  EXPECT_EQ(engine_.flushes, 1);
  EXPECT_EQ(views_.reloads, 1);

  Write(local_.path() + "/sub/page.htm", "from here");
  EXPECT_EQ(site_.PutFile(Root() + u"sub\\page.htm", 0), 0);
  EXPECT_EQ(Read(server_.root() + "/sub/page.htm"), "from here");
  ASSERT_EQ(engine_.puts.size(), 1u);
  EXPECT_EQ(engine_.puts[0].localFolder, CString(u"sub\\"));
  EXPECT_EQ(engine_.puts[0].remoteFolder, CString(u"sub/"));
  EXPECT_EQ(engine_.puts[0].remoteFileFolder, CString(u"/sub/"));
  EXPECT_EQ(engine_.notes, 2);
  // The earlier get left no entry here: matching the local file's time belongs to the put.
  EXPECT_EQ(engine_.matched, std::vector<CString>{Root() + u"sub\\page.htm"});

  EXPECT_EQ(site_.CheckOutFile(Root() + u"sub\\page.htm", false, true), 0);
  // The check-out arrives at the engine as a get, so its kind and check-out mark are the last ones
  // recorded.
  EXPECT_EQ(engine_.kinds.back(), kTransferKindOther);
  EXPECT_EQ(engine_.checkOuts.back(), true);
  EXPECT_EQ(site_.UndoCheckOut(Root() + u"sub\\page.htm", true, false), 0);
  EXPECT_EQ(engine_.kinds.back(), kTransferKindOther);
  // Still the one reload from the first get, as neither the check-out nor the undo asked for
  // another.
  EXPECT_EQ(views_.reloads, 1) << "only when asked";
}

// Separates refusals that come after connecting from those that come before it.
TEST_F(SiteFiles, NothingIsTransferredForFilesThatCannotBe) {
  Write(local_.path() + "/here.htm", "local only");
  const int connectsBefore = engine_.connects;
  EXPECT_EQ(site_.GetFile(Root() + u"here.htm", false, true, false), kFileNotListed);
  EXPECT_EQ(site_.PutFile(Root() + u"absent.htm", 0), -1);
  EXPECT_EQ(site_.UndoCheckOut(Root() + u"here.htm", false, true), kFileNotListed);
  EXPECT_TRUE(engine_.gets.empty());
  EXPECT_TRUE(engine_.puts.empty());
  EXPECT_TRUE(engine_.undos.empty());
  // Each of the three calls connects first and then finds its file missing, on the server for get
  // and undo, on the local disk for put.
  EXPECT_EQ(engine_.connects, connectsBefore + 3);

  // Paths the local root's check refuses never reach the engine.
  for (const CString& path :
       {Root() + u"..\\x.htm", Root() + u"sub\\..\\..\\x.htm", Root(), CString(u"Z:\\elsewhere\\x.htm")}) {
    // The count below stays at three more than before, so these paths are refused ahead of the
    // connection. The second one enters sub, steps back to the root and then above it; the third
    // is the root itself and names no file.
    EXPECT_EQ(site_.GetFile(path, false, true, false), -1) << pl::ToUtf8(path.View());
    EXPECT_EQ(site_.PutFile(path, 0), -1) << pl::ToUtf8(path.View());
  }
  EXPECT_EQ(engine_.connects, connectsBefore + 3);

  // The path lies inside this site's root, so the refusal comes from the engine's connect, which
  // answers -1 without remote access.
  CSiteInfo noAccess;
  noAccess.m_LocalDirectory = Root();
  EXPECT_EQ(noAccess.GetFile(Root() + u"here.htm", false, true, false), -1);
  EXPECT_EQ(noAccess.PutFile(Root() + u"here.htm", 0), -1);
  EXPECT_TRUE(engine_.puts.empty());
}

TEST_F(SiteFiles, AFailedDesignNoteTransferFailsTheCommand) {
  Write(server_.root() + "/index.htm", "x");
  // Differs from both 0 and kNoDesignNotes, so it replaces the successful result of the file
  // itself, and the documents are not reloaded.
  engine_.notesAnswer = 421;
  EXPECT_EQ(site_.GetFile(Root() + u"index.htm", false, true, false), 421);
  EXPECT_EQ(views_.reloads, 0);
}

TEST_F(SiteFiles, PathCommandsExplainPathsOutsideOneSite) {
  CSites& sites = CSites::Get();
  sites.Add(std::move(site_));
  CSiteInfo inner;
  inner.m_SiteName = u"Inner";
  // This root lies inside the first site's root, so a file under sub belongs to two sites and the
  // commands cannot choose one.
  inner.m_LocalDirectory = Root() + u"sub\\";
  sites.Add(std::move(inner));
  SiteFileCommands& commands = SiteFileCommands::Get();
  const CString outside(u"Z:\\nowhere\\lost.htm");
  const CString nested = Root() + u"sub\\page.htm";
  using Command = int (SiteFileCommands::*)(const CString&);
  // The seven commands share one signature, so a member pointer runs the same two refusals on each
  // of them.
  for (Command command :
       {&SiteFileCommands::LocateInLocalFiles, &SiteFileCommands::LocateInRemoteFiles, &SiteFileCommands::GetFile,
        &SiteFileCommands::TransferDocument, &SiteFileCommands::CheckInFile, &SiteFileCommands::CheckOutFile,
        &SiteFileCommands::UndoCheckOutFile}) {
    const size_t shown = Shown().size();
    EXPECT_EQ((commands.*command)(outside), kMessageNoSite);
    EXPECT_EQ((commands.*command)(nested), kMessageSeveralSites);
    // Stops the test on a mismatch, because the lines below index the two new messages.
    ASSERT_EQ(Shown().size(), shown + 2);
    CString noSite, several;
    FormatNumberedString(noSite, kMessageNoSite, CString(u"lost.htm"));
    FormatNumberedString(several, kMessageSeveralSites, CString(u"page.htm"));
    EXPECT_EQ(Shown()[shown], std::u16string(noSite.View()));
    EXPECT_EQ(Shown()[shown + 1], std::u16string(several.View()));
    EXPECT_FALSE(noSite.IsEmpty());
  }
  // The site is settled before any transfer starts, so a refused path never costs a connection.
  EXPECT_EQ(engine_.connects, 0);
  // Seven commands with two refused paths each show 14 messages, and the main window is raised at
  // least once for each.
  EXPECT_GE(views_.mainWindowRaised, 14);
}

TEST_F(SiteFiles, AServerConfigurationsFileIsPutThroughItAlone) {
  CSites& sites = CSites::Get();
  sites.Add(std::move(site_));
  CSiteInfo configuration;
  configuration.m_SiteName = u"Testing server";
  configuration.m_LocalDirectory = Root() + u"sub\\";
  // Marks the nested site as a server configuration. TransferDocument then runs on it alone, while
  // GetFile still counts both roots and refuses.
  configuration.m_ServerConfiguration = true;
  sites.Add(std::move(configuration));
  Write(local_.path() + "/sub/page.htm", "x");
  EXPECT_EQ(SiteFileCommands::Get().TransferDocument(Root() + u"sub\\page.htm"), kMessageTransferFailed)
      << "it has no server to put to, and nested in another site is no refusal";
  // One connect shows that the put got as far as the engine, which turned it down for lack of
  // remote access.
  EXPECT_EQ(engine_.connects, 1);
  EXPECT_EQ(SiteFileCommands::Get().GetFile(Root() + u"sub\\page.htm"), kMessageSeveralSites);
}

// Success shows no message and failures show one each, so the message count at the end covers the
// whole sequence.
TEST_F(SiteFiles, PathCommandsRunOnTheSiteOfThePathAndReportFailures) {
  Write(server_.root() + "/index.htm", "from server");
  Write(local_.path() + "/index.htm", "old");
  CSites::Get().Add(std::move(site_));
  SiteFileCommands& commands = SiteFileCommands::Get();
  EXPECT_EQ(commands.GetFile(Root() + u"index.htm"), 0);
  EXPECT_EQ(Read(local_.path() + "/index.htm"), "from server");
  // The file tree stops redrawing for the length of the command and starts again after it.
  EXPECT_EQ(views_.redraws, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Shown().empty());

  EXPECT_EQ(commands.GetFile(Root() + u"missing.htm"), kMessageNotOnServer);
  Write(local_.path() + "/sub/new.htm", "new");
  EXPECT_FALSE(IsDocumentPutRunning());
  EXPECT_EQ(commands.TransferDocument(Root() + u"sub\\new.htm"), 0);
  // The put mark is down again once the command returns; here it is checked before and after the
  // call, not during it.
  EXPECT_FALSE(IsDocumentPutRunning());
  EXPECT_EQ(Read(server_.root() + "/sub/new.htm"), "new");

  // A failed check-out leaves the local copy writable.
  Write(local_.path() + "/gone.htm", "mine");
  // Starts from a read-only copy, so the write bit found afterwards must have been set by the
  // command.
  fs::permissions(local_.path() + "/gone.htm", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(commands.CheckOutFile(Root() + u"gone.htm"), kMessageNotOnServer);
  EXPECT_NE(fs::status(local_.path() + "/gone.htm").permissions() & fs::perms::owner_write, fs::perms::none);

  EXPECT_EQ(commands.UndoCheckOutFile(Root() + u"index.htm"), 0);
  // Undoing a check-out reloads the one document concerned, by its path.
  EXPECT_EQ(views_.reloadedDocuments, std::vector<CString>{Root() + u"index.htm"});
  // One message for missing.htm and one for gone.htm.
  ASSERT_EQ(Shown().size(), 2u);
  CString notOnServer;
  EXPECT_EQ(Shown()[0],
            std::u16string(FormatNumberedString(notOnServer, kMessageNotOnServer, CString(u"missing.htm")).View()));
}

TEST_F(SiteFiles, CloakingAndPermissionsFromScriptChangeNothingWithoutACurrentSite) {
  site_.m_CloakedDirs = {Root() + u"private\\"};
  site_.m_CloakByPattern = true;
  // Add returns the listed site. The test looks at that one from here on, since site_ has been
  // moved from.
  CSiteInfo* listed = CSites::Get().Add(std::move(site_));
  SiteFileCommands& commands = SiteFileCommands::Get();
  const CString file = Root() + u"private\\photo.png";
  EXPECT_FALSE(commands.IsCloakedByFolder(file, nullptr));
  EXPECT_FALSE(commands.IsCloakedByExtension(file, nullptr));
  EXPECT_FALSE(commands.Cloak(file));
  EXPECT_FALSE(commands.Uncloak(file));
  EXPECT_FALSE(commands.UncloakAll());
  commands.SetCloakingEnabled(false);
  // Answers 0, the same as success, although there is no current site to work on.
  EXPECT_EQ(commands.SetPermissions(file, 0644), 0);
  EXPECT_TRUE(listed->m_CloakingEnabled);
  EXPECT_EQ(listed->m_CloakedDirs.size(), 1u);
  // The folder listing passes its own site and gets real answers.
  EXPECT_TRUE(commands.IsCloakedByFolder(file, listed));
  // The test sets no patterns itself, so this match on .png rests on those a new site starts with.
  EXPECT_TRUE(commands.IsCloakedByExtension(file, listed));
  EXPECT_FALSE(commands.IsCloakedByExtension(Root() + u"page.htm", listed));
  EXPECT_FALSE(commands.IsCloakedByExtension(Root(), listed));
  // The extension would match, but the path is outside the site's root.
  EXPECT_FALSE(commands.IsCloakedByExtension(CString(u"Z:\\x.png"), listed));
  // The leading backslash makes an empty first component, which gives the leading "/"; the colon
  // inside "a:b" becomes "|".
  EXPECT_EQ(PathToURLPathString(CString(u"\\a:b\\c.htm")), CString(u"/a|b/c.htm"));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SiteFiles, DefiningOrEditingASiteIsOfferedWhereOneIsMissing) {
  CSiteInfo* listed = CSites::Get().Add(std::move(site_));
  boxes_.Answer(IDNO);
  // True although the answer was no: the result tells that the user was asked, not that a site now
  // exists.
  EXPECT_TRUE(TryDefineOrEditSite(kSiteOpDesignNotes));
  boxes_.Answer(IDYES);
  EXPECT_TRUE(TryDefineOrEditSite(kSiteOpTemplates));
  EXPECT_EQ(Shown(), (std::vector<std::u16string>(2, std::u16string(Text(u"site/defineoredit/site").View()))));
  // Only the yes opened the site editor, and the null pointer means that no existing site was
  // passed to it.
  EXPECT_EQ(prompts_.editedSites, std::vector<CSiteInfo*>{nullptr});

  views_.localSelection = {Root() + u"index.htm"};
  // The selected file lies in a site with remote access, so a plain transfer needs no question.
  // The locking kind below does ask, and its yes opens the listed site.
  EXPECT_FALSE(TryDefineOrEditSite(kSiteOpFileTransfer));
  boxes_.Answer(IDYES);
  EXPECT_TRUE(TryDefineOrEditSite(kSiteOpFileTransferLocking));
  EXPECT_EQ(Shown().back(), std::u16string(Text(u"site/defineoredit/checkin").View()));
  EXPECT_EQ(prompts_.editedSites.back(), listed);
  listed->m_RemoteAccess.m_AccessType = kAccessNone;
  EXPECT_TRUE(TryDefineOrEditSite(kSiteOpLocateInRemote));
  EXPECT_EQ(Shown().back(), std::u16string(Text(u"site/defineoredit/remote").View()));
  // Link checking goes ahead without remote access, unlike locating a file on the remote side.
  EXPECT_FALSE(TryDefineOrEditSite(kSiteOpCheckLinks));
  // A selection outside each listed root counts as having no site, so the question is the general
  // one again.
  views_.localSelection = {CString(u"Z:\\nowhere\\x.htm")};
  EXPECT_TRUE(TryDefineOrEditSite(kSiteOpCloaking));
  EXPECT_EQ(Shown().back(), std::u16string(Text(u"site/defineoredit/site").View()));

  EXPECT_EQ(SiteOperationKindFromName(CString(u"Design Notes")), kSiteOpDesignNotes);
  EXPECT_EQ(SiteOperationKindFromName(CString(u"add favorites")), kSiteOpAddFavorites);
  EXPECT_EQ(SiteOperationKindFromName(CString(u"publish")), -1);
}

}  // namespace
