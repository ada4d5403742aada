/*
 * Exercises the transfer glue with its outside partners replaced by recording doubles: the open
 * documents, the yes-to-all question, the error dialog and the message boxes. Page creation runs
 * on real scratch folders, one of them acting as the server, and expected texts come from the
 * resource library by number. The installed handlers, cells, lists and document types are
 * process-wide, so each test has to undo what it changed or later tests would see it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/agent_test_support.h"
#include "SiteFTP/transfer/agents/filesystem_agent.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/notices/file_ops_events.h"
#include "engine/model/documents/document_types.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"

namespace {

namespace fs = std::filesystem;

// Writes what it is told instead of the current document, and says which
// pages are open with changes.
class DocumentsDouble : public TransferDocuments {
 public:
  // Installs itself for its own lifetime, and the destructor restores the former documents even
  // when a failed ASSERT leaves the test early.
  DocumentsDouble() : former_(SetTransferDocuments(this)) {}
  ~DocumentsDouble() override { SetTransferDocuments(former_); }
  bool WriteNewDocument(const CString& path, const CString& documentType) override {
    // Logged before anything can fail, so a refused write still shows which path and type were
    // asked for.
    written.push_back(pl::ToUtf8(path) + "|" + pl::ToUtf8(documentType));
    std::string native;
    if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return false;
    // Taken before the empty-content exit, so the folder's mode is known even when no document is
    // written.
    folderModes.push_back(fs::status(fs::path(native).parent_path()).permissions() & fs::perms::all);
    // Empty content plays the case without a current document; the caller then falls back to the
    // default page text.
    if (content.empty()) return false;
    std::ofstream(native, std::ios::binary) << content;
    // Leaves the file read-only so that the test can see the caller make it writable again.
    if (readOnly) fs::permissions(native, fs::perms::owner_write, fs::perm_options::remove);
    return true;
  }
  // Matches the exact spelling, so tests must insert full local paths with backslashes.
  bool IsOpenWithChanges(const CString& localPath) override { return open.count(pl::ToUtf8(localPath)) != 0; }

  std::string content;
  bool readOnly = false;
  std::vector<std::string> written;
  // The modes of the folders pages were written in.
  std::vector<fs::perms> folderModes;
  std::set<std::string> open;

 private:
  TransferDocuments* former_;
};

class HeardCreations : public FileOpsListener {
 public:
  HeardCreations() { ListenTo(&FileOpsManager::Listeners()); }
  int ListenToMessage(FileOpsEvent* event, const int* operation) override {
    auto* created = dynamic_cast<CreateFileOpsEvent*>(event);
    // The form is "operation kind path text". An empty text leaves a trailing space, as in "5 0
    // <path> ", and an event that isn't a creation also ends that way.
    heard.push_back(std::to_string(*operation) + " " + std::to_string(event->itemKind) + " " +
                    pl::ToUtf8(event->paths.at(0)) + " " + (created ? pl::ToUtf8(created->firstText) : ""));
    return 0;
  }
  std::vector<std::string> heard;
};

class TransferGlue : public ::testing::Test {
 protected:
  TransferGlue() : folder_("ql-glue") {
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  ~TransferGlue() override {
    // The resource handle and the quiet count outlive the test; a count left at 1 would silence
    // message boxes in later tests.
    AfxSetResourceHandle(previous_);
    SetQuietCount(0);
  }
  // Path gives the program's spelling of a name, File the native one for the standard library;
  // both mean the same file.
  CString Path(const std::string& name) const { return CString(pl::FromNative(folder_.path() + "/" + name)); }
  std::string File(const std::string& name) const { return folder_.path() + "/" + name; }
  static std::string Text(int id) { return pl::ToUtf8(CString(LookupNumberedString(id))); }

  pl::ScratchFolder folder_;
  HINSTANCE previous_ = nullptr;
};

TEST_F(TransferGlue, ANewLocalPageIsTheDefaultPageInUtf8OrTheCurrentDocument) {
  // Without this check, missing resources could let the page comparison below pass on two empty
  // strings.
  ASSERT_FALSE(Text(2033).empty());
  HeardCreations creations;
  DocumentsDouble documents;
  EXPECT_EQ(NewLocalPageFile(Path("new.htm"), CString(u"HTML")), 0);
  const std::string page = pl::ScratchFolder::Read(File("new.htm"));
  EXPECT_EQ(page, Text(2033)) << "every byte, as UTF-8";
  EXPECT_EQ(creations.heard, (std::vector<std::string>{"5 0 " + pl::ToUtf8(Path("new.htm")) + " "}));

  documents.content = "<p>from the document</p>";
  documents.readOnly = true;
  // Two seconds of slack allow for file times coarser than the clock.
  const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(2);
  EXPECT_EQ(NewLocalPageFile(Path("doc.htm"), CString(u"HTML")), 0);
  EXPECT_EQ(pl::ScratchFolder::Read(File("doc.htm")), documents.content);
  EXPECT_NE(fs::status(File("doc.htm")).permissions() & fs::perms::owner_write, fs::perms::none) << "made writable";
  EXPECT_GE(fs::last_write_time(File("doc.htm")), before);
  EXPECT_EQ(documents.written.back(), pl::ToUtf8(Path("doc.htm")) + "|HTML");
}

TEST_F(TransferGlue, APageThatCannotBeMadeIsToldUnlessQuiet) {
  // The box's answer picks the result: Cancel gives kNewPageCancelled, OK gives
  // kNewPageNotCreated. In the quiet row no box appears, so the scripted Cancel is never used and
  // the result is kNewPageNotCreated.
  const struct {
    int answer;
    int quiet;
    int result;
    size_t boxes;
  } cases[] = {
      {IDCANCEL, 0, kNewPageCancelled, 1}, {IDOK, 0, kNewPageNotCreated, 1}, {IDCANCEL, 1, kNewPageNotCreated, 0}};
  for (const auto& c : cases) {
    // With IDCANCEL 2 and IDOK 1, the rows trace as 20, 10 and 21.
    SCOPED_TRACE(c.answer * 10 + c.quiet);
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(c.answer);
    SetQuietCount(c.quiet);
    // The folder "missing" is never created, so the page can't be written.
    EXPECT_EQ(NewLocalPageFile(Path("missing/new.htm"), CString(u"HTML")), c.result);
    // An ASSERT, because the next check indexes the first box.
    ASSERT_EQ(boxes.Shown().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(pl::ToUtf8(CString(boxes.Shown()[0].text.c_str())), Text(7062));
    }
  }
}

class ServerPages : public TransferGlue {
 protected:
  // Local-folder access makes a second scratch folder the server, so puts run without a network.
  // The remote directory ends in a backslash.
  ServerPages() : server_("ql-glue-server") {
    site_.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site_.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.path())) + u"\\";
  }
  CString Server(const std::string& name) const { return CString(pl::FromNative(server_.path() + "/" + name)); }
  std::string ServerFile(const std::string& name) const { return server_.path() + "/" + name; }

  pl::ScratchFolder server_;
  CSiteInfo site_;
  // Not passed to the calls, yet it steers them: cancelAfter 0 cancels a put, and -1 lets it run.
  agent_testing::RecordingStatusDialog dialog_;
};

TEST_F(ServerPages, ANewServerPageIsPutWholeOrNotAtAll) {
  HeardCreations creations;
  DocumentsDouble documents;
  pl::ScratchFolder userData("ql-glue-user");
  // Static so that the lambda can read it without a capture. It is assigned on its own line
  // because an initialiser would run only once and keep the first folder if the test were repeated
  // in one process.
  static std::string userFolder;
  userFolder = userData.path();
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    folder = CString(pl::FromNative(userFolder)) + u"\\";
    return true;
  };
  EXPECT_EQ(NewServerPageFile(Server("new.htm"), CString(u"HTML"), &site_), 0);
  EXPECT_EQ(pl::ScratchFolder::Read(ServerFile("new.htm")), Text(2033));
  ASSERT_EQ(documents.written.size(), 1u);
  // Entries read "path|type", so the part before the bar is the temporary file's path.
  const std::string temporary = documents.written[0].substr(0, documents.written[0].find('|'));
  // The event names the server's page, not the temporary file, and unlike a local creation it has
  // kind 1 and carries the document type.
  EXPECT_EQ(creations.heard, (std::vector<std::string>{"5 1 " + pl::ToUtf8(Server("new.htm")) + " HTML"}));
  std::string native;
  ASSERT_EQ(pl::ToNative(agent_testing::Wide(temporary).View(), pl::PathLookup::kLexical, native), 0);
  // In a folder of its own under the program's private temporary folder,
  // which only the user may enter, named unpredictably.
  EXPECT_EQ(fs::path(native).parent_path().parent_path(), fs::path(userData.path()) / "Temp") << native;
  EXPECT_EQ(fs::path(native).filename(), "page.htm");
  // The mode was masked with perms::all, so equality with owner_all means 0700: no group or other
  // bits at all.
  EXPECT_EQ(documents.folderModes, std::vector<fs::perms>{fs::perms::owner_all});
  EXPECT_FALSE(fs::exists(fs::path(native).parent_path())) << "the temporary file goes with its folder";
  // Drops the lambda, whose folder goes away with this test.
  GetAppNeighbours() = AppNeighbours();

  // A cancelled put keeps the server's page.
  std::ofstream(ServerFile("page.htm"), std::ios::binary) << "old page";
  // Three copy blocks make the put too long for a single block, so a cancel has a transfer to
  // interrupt.
  documents.content = std::string(3 * kCopyBlockSize, 'x');
  dialog_.cancelAfter = 0;
  EXPECT_EQ(NewServerPageFile(Server("page.htm"), CString(u"HTML"), &site_), kNewPageCancelled);
  EXPECT_EQ(pl::ScratchFolder::Read(ServerFile("page.htm")), "old page");
  // A cancelled put must not leave a partial file beside the page either.
  EXPECT_FALSE(fs::exists(ServerFile("page.htm.new")));
  dialog_.cancelAfter = -1;

  // A put that fails is told with the agent's name and error.
  documents.content.clear();
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  // The result is the agent's own error, not kNewPageNotCreated as for a local page.
  EXPECT_EQ(NewServerPageFile(Server("missing/new.htm"), CString(u"HTML"), &site_), kFsNotFound);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string shown = pl::ToUtf8(CString(boxes.Shown()[0].text.c_str()));
  EXPECT_NE(shown.find(Text(7071)), std::string::npos) << shown;

  CSiteInfo sftp;
  sftp.m_RemoteAccess.m_AccessType = kAccessSFTP;
  // No agent serves this access type here, so the call ends with its own code before any put.
  EXPECT_EQ(NewServerPageFile(CString(u"/www/new.htm"), CString(u"HTML"), &sftp), kNewPageNoAgent);
}

TEST_F(TransferGlue, SkippedFilesAreListedByTheirPages) {
  // The list is shared by the whole process, so it is emptied before and after.
  SkippedFiles().clear();
  AddSkippedFile(CString(u"a/b.htm"), -1, false);
  // Number 99999 falls back to the general text just as -1 does, and the percent signs must come
  // through as plain characters, not as format codes. A number that is found, such as 7064 below,
  // replaces the whole line, path included.
  AddSkippedFile(CString(u"a/%s%n.htm"), 99999, false);
  AddSkippedFile(CString(u"a/_notes/b.htm.qno"), -1, true);
  AddSkippedFile(CString(u"a/b.htm"), -1, true);
  AddSkippedFile(CString(u"a/c.htm"), 7064, false);
  std::vector<std::string> lines;
  for (const CString& line : SkippedFiles()) lines.push_back(pl::ToUtf8(line));
  EXPECT_EQ(lines, (std::vector<std::string>{"a/b.htm was skipped.", "a/%s%n.htm was skipped.",
                                             "The design note of a/_notes/b.htm was skipped.",
                                             "The design note of  was skipped.", Text(7064)}));
  SkippedFiles().clear();
}

TEST_F(TransferGlue, OpenChangedPagesAreDroppedButNotStyleSheets) {
  DocumentsDouble documents;
  CSiteInfo site;
  // Relative paths are joined to this folder with their slashes turned: "sub/d.php" is looked up
  // as "C:\Site\sub\d.php".
  site.m_LocalDirectory = u"C:\\Site\\";
  for (const char* open : {"C:\\Site\\a.htm", "C:\\Site\\sub\\b.css", "C:\\Site\\README", "C:\\Site\\sub\\d.php"})
    documents.open.insert(open);
  std::vector<CString> paths{CString(u"a.htm"), CString(u"sub/b.css"), CString(u"README"), CString(u"c.htm"),
                             CString(u"sub/d.php")};
  DropOpenModifiedPages(paths, site);
  // The style sheet and README stay although they are open with changes, c.htm stays because it
  // isn't open, and the order is kept.
  EXPECT_EQ(paths, (std::vector<CString>{CString(u"sub/b.css"), CString(u"README"), CString(u"c.htm")}));
  // Starts with an entry of its own to show that the copy replaces the list instead of adding to
  // it.
  std::vector<CString> copy{CString(u"x")};
  CopyTextList(paths, copy);
  EXPECT_EQ(copy, paths);
  CString text(u" \ta b\t  ");
  TrimSpaces(text);
  // Only spaces are trimmed, and trimming stops at the first tab from either end.
  EXPECT_EQ(text, CString(u"\ta b\t"));
}

TEST(TransferDialogs, IconsFollowTheFilesExtension) {
  // Text files are documents too, yet keep the plain icon.
  auto* pages = new BlankDocumentProfile();
  pages->id = u"HTML";
  for (const char16_t* extension : {u"htm", u"txt"}) pages->extensions.AddTail(CString(extension));
  GetDocumentTypes().Add(pages);
  // Both forms are checked because neither tells all icons apart: page.htm and notes.txt share
  // resource 1079, while clip.mpg and clip.mov share index 2.
  const struct {
    const char16_t* name;
    int index;
    int resource;
  } cases[] = {
      {u"README", 2, 1079},     {u"site.css", 11, 6178},  {u"SITE.CSS", 11, 6178}, {u"page.htm", 10, 1079},
      {u"notes.txt", 2, 1079},  {u"PHOTO.JPG", 12, 6195}, {u"a.jpeg", 12, 6195},   {u"a.gif", 12, 6195},
      {u"movie.swf", 13, 6190}, {u"clip.mpg", 2, 18048},  {u"clip.mov", 2, 18047}, {u"data.zip", 2, 1079},
      {u"show.dcr", 14, 6180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(CString(c.name)));
    EXPECT_EQ(GetFileTypeIconId(CString(c.name), false), c.index);
    EXPECT_EQ(GetFileTypeIconId(CString(c.name), true), c.resource);
  }
  // The registered types are process-wide; left in place, htm and txt would count as documents in
  // later tests.
  GetDocumentTypes().Clear();
}

class QuestionDouble : public YesToAllQuestion {
 public:
  int Ask(const CString& text, bool offerToAll) override {
    asked.push_back(pl::ToUtf8(text) + (offerToAll ? " (to all)" : ""));
    // Differs from kAnswerCancel, the answer without an installed question, so a result shows who
    // gave it.
    return kAnswerNoToAll;
  }
  std::vector<std::string> asked;
};

TEST(TransferDialogs, ToAllButtonsBelongToOpenScopes) {
  // Needs a process in which no question is installed yet.
  EXPECT_EQ(AskYesToAll(CString(u"Overwrite?")), kAnswerCancel) << "no one to ask";
  QuestionDouble question;
  YesToAllQuestion* former = SetYesToAllQuestion(&question);
  // An end without a begin leaves the count at 0 instead of going below.
  EXPECT_EQ(EndYesToAllScope(), 0);
  EXPECT_EQ(GetYesToAllScopeCount(), 0) << "never below 0";
  EXPECT_EQ(AskYesToAll(CString(u"one")), kAnswerNoToAll);
  EXPECT_EQ(BeginYesToAllScope(), 1);
  EXPECT_EQ(BeginYesToAllScope(), 2);
  // Asked at count 2, so the buttons are offered; "three" comes after both scopes have ended and
  // is asked without them.
  AskYesToAll(CString(u"two"));
  EXPECT_EQ(EndYesToAllScope(), 1);
  EXPECT_EQ(EndYesToAllScope(), 0);
  AskYesToAll(CString(u"three"));
  EXPECT_EQ(question.asked, (std::vector<std::string>{"one", "two (to all)", "three"}));
  SetYesToAllQuestion(former);

  SetCloakingBypass(true);
  EXPECT_TRUE(IsCloakingBypassed());
  SetCloakingBypass(false);
  SetSaving(true);
  SetSaveAnswer(kSaveCancelled);
  EXPECT_TRUE(IsSaving());
  EXPECT_EQ(GetSaveAnswer(), kSaveCancelled);
  SetSaving(false);
  SetSaveAnswer(0);
  // Holds only with the quiet count back at 0, which the TransferGlue destructor sees to.
  EXPECT_TRUE(MayShowMessages());
}

class RecordingErrorDialog : public SiteErrorAsker {
 public:
  int Show(const SiteErrorRequest& request) override {
    shown.push_back(pl::ToUtf8(request.text) + " " + std::to_string(request.count));
    // The default answer is never the middle one, so this value can only come from the dialog.
    return kErrorAnswerMiddle;
  }
  std::vector<std::string> shown;
};

TEST(TransferDialogs, SiteErrorsGoToTheInstalledDialogElseToTheDefaultButton) {
  SiteErrorRequest request;
  request.text = u"Cannot put";
  // Options 0 has no first-button bit, so the last button answers.
  EXPECT_EQ(ShowSiteError(request), kErrorAnswerLast);
  request.options = kErrorFirstButtonGiven | kErrorMiddleButton;
  EXPECT_EQ(ShowSiteError(request), kErrorAnswerFirst);
  RecordingErrorDialog dialog;
  SiteErrorAsker* former = SetSiteErrorDialog(&dialog);
  request.count = 3;
  // The options still hold the first-button bit, which alone would answer kErrorAnswerFirst; the
  // installed dialog takes precedence.
  EXPECT_EQ(ShowSiteError(request), kErrorAnswerMiddle);
  EXPECT_EQ(dialog.shown, (std::vector<std::string>{"Cannot put 3"}));
  SetSiteErrorDialog(former);
}

}  // namespace
