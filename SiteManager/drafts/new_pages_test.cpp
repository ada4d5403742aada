/*
 * Exercises free file names, new pages, page titles and the placing of local files against the
 * fixture's test site, which has a server folder and a local folder. A stub answers for the role,
 * the replace dialog and the templates; a test sets its fields before a call and then reads what
 * it recorded. Results are checked from several sides: the returned address, the files in both
 * folders, the owner of the server lock and the notes kept for the page. Calls inside a test build
 * on each other, since names taken or settings cleared earlier decide what later calls return.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteManager/drafts/draft_files.h"
#include "SiteManager/drafts/drafts_test_fixture.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/drafts/outside_files.h"
#include "SiteManager/drafts/site_file_naming.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

namespace fs = std::filesystem;

// Answers from public fields that a test may change between calls, and records the questions a
// test wants to count. Creating one is enough to install it.
class TestNewPageServices : public NewPageServices {
 public:
  bool RoleMayReplaceFiles(const CSiteInfo&) override { return true; }
  bool AskReplace(const CString& name) override {
    // Recorded before the answer is given, so a refused replacement leaves a trace too.
    asked.push_back(pl::ToUtf8(name));
    return replace;
  }
  bool RuleForExtension(const CSiteInfo&, const CString&, DependentFileRule&) override { return false; }
  CString ExtensionForKind(int, const CString& given) override { return given.IsEmpty() ? CString(u".htm") : given; }
  int BuildTemplateInstance(const CString&, const CString&, const CString&, CString& text) override {
    // The text is filled in whatever the answer, so a test with another answer than 3 shows that
    // the number, not the text, decides whether a page is written.
    text = u"<html><body><p>from template</p></body></html>";
    return templateAnswer;
  }
  // One entry per call: comparing the whole vector checks the number of calls as well as the flag.
  void AdaptNewDocument(CorvelDoc&, bool starter) override { adapted.push_back(starter); }
  CString BlankPagePath() override { return blank; }
  bool ImageEditorHandles(const CString&) override { return false; }
  bool HasWorkspace() override { return true; }
  bool WorkspaceAccepts(const CString&) override { return true; }
  bool WorkspaceEditing() override { return false; }

  int templateAnswer = 3;
  bool replace = false;
  std::vector<std::string> asked;
  CString blank;
  std::vector<bool> adapted;

 private:
  // Declared last on purpose: members are built in order and destroyed in reverse, so the fields
  // above exist before the installation starts and outlive it.
  ScopedClient<NewPageServices> install_{this};
};

class NewPages : public DraftsTest {
 protected:
  // Asks for a .htm name beside index.htm in the site's root folder, with no reference page, veto,
  // folder rule or replace question. Passing given as false asks for a name the user did not
  // choose.
  CString Name(const std::string& wanted, bool reserve = true, bool given = true) {
    CString out;
    CreateFileName(out, server_->Web("index.htm"), CString(pl::FromUtf8(wanted)), 0, CString(), CString(u".htm"),
                   reserve, given, nullptr, nullptr, false, nullptr);
    return out;
  }
  TestNewPageServices services_;
  pl::ScratchFolder files_{"ql-new-pages"};
};

TEST_F(NewPages, FreeNamesAreNumberedPastTakenOnes) {
  server_->WriteServer("about.htm", "a");
  server_->WriteServer("about_000.htm", "a");
  // about.htm and about_000.htm are both on the server, so the count moves on to 001. The
  // reservation shows as a lock held by Ann.
  EXPECT_EQ(Name("about"), server_->Web("about_001.htm"));
  EXPECT_EQ(LiveOwner(server_->Web("about_001.htm")), CString(u"Ann"));
  server_->WriteLocal("news_004.htm", "n");
  // A file found only in the local folder counts as taken too. The wanted name already ends in a
  // number, so that suffix is replaced and counting restarts at 000, instead of giving
  // news_004_000.
  EXPECT_EQ(Name("news_004"), server_->Web("news_000.htm"));
  // 120 characters are cut to 92 before the extension is added, which makes a file name of 96.
  const CString cut = Name(std::string(120, 'x'));
  EXPECT_EQ(cut, server_->Web(std::string(92, 'x') + ".htm"));
  // A name the user did not give loses its space and gets "(New)", with the parentheses escaped in
  // the address. An empty wish starts from "untitled".
  EXPECT_EQ(Name("my page", false, false), server_->Web("mypage%28New%29.htm"));
  EXPECT_EQ(Name("", false, false), server_->Web("untitled%28New%29.htm"));

  CString out;
  try {
    // The reference is empty, so the site is looked up from the base address, and no site covers
    // that host.
    CreateFileName(out, CString(u"http://nosite.test/a.htm"), CString(u"a"), 0, CString(), CString(), false, true,
                   nullptr, nullptr, false, nullptr);
    // Reached only when nothing was thrown; without it a missing exception would pass unnoticed.
    ADD_FAILURE();
  } catch (const FSMException& failure) {
    EXPECT_EQ(failure.code, kFSMNoEditRight);
  }
  // Left to the end because the names asked for above need a role with editable folders.
  SiteAt(0)->editableFolders.clear();
  try {
    CreateFileName(out, server_->Web("_QVtmp/a.htm"), CString(u"a"), 0, server_->Web("a.htm"), CString(), false, true,
                   nullptr, nullptr, false, nullptr);
    ADD_FAILURE();
  } catch (const FSMException& failure) {
    EXPECT_EQ(failure.code, kFSMNoEditPerms);
  }
}

TEST_F(NewPages, NumberSuffixes) {
  struct Case {
    const char16_t* name;
    // A suffix is an underscore and three digits after a name that is not empty: "_001" has
    // nothing before it, "0a1" is not all digits, and a hyphen does not count.
    bool suffix;
  } cases[] = {{u"news_004", true}, {u"news_000", true}, {u"_001", false}, {u"news_0a1", false}, {u"news-004", false}};
  for (const Case& c : cases) EXPECT_EQ(HasNumberSuffix(CString(c.name)), c.suffix) << pl::ToUtf8(c.name);
}

TEST_F(NewPages, NewPagesAreWrittenLockedAndMarkedNew) {
  // The blank page lies in a scratch folder outside the site, so its content has to be copied in.
  services_.blank = CString(pl::FromNative(files_.Write("blank.htm", "<html><body></body></html>")));
  CString made;
  const CString blank = server_->Web("sub/blank.htm");
  NewFile(made, blank, CString(), CString(), 0, CString(), true, false, nullptr);
  EXPECT_EQ(made, blank);
  EXPECT_TRUE(server_->LocalHas("sub/blank.htm.LCK"));
  EXPECT_EQ(Note(blank, note_keys::kCurrentState), CString(u"new"));
  // Comes from the unplaced argument, the first true in the call above.
  EXPECT_EQ(Note(blank, note_keys::kUnplaced), CString(u"yes"));
  EXPECT_EQ(GetFileState(blank, true), kStateNew);
  // No starter page was given, so the document is adapted once, as an ordinary page.
  EXPECT_EQ(services_.adapted, std::vector<bool>{false});

  const CString fromTemplate = server_->Web("t.htm");
  int result = 0;
  NewFile(made, fromTemplate, server_->Web("Templates/a.dwt"), CString(), 0, CString(), false, false, &result);
  // The caller receives the template builder's own answer; 3 means the text holds the instance.
  EXPECT_EQ(result, 3);
  EXPECT_TRUE(server_->ReadLocal("t.htm").find("from template") != std::string::npos);
  services_.templateAnswer = 1;
  NewFile(made, server_->Web("t2.htm"), server_->Web("Templates/a.dwt"), CString(), 0, CString(), false, false,
          &result);
  // The variable still held the address of t.htm, so this also shows that a failed call clears it.
  EXPECT_TRUE(made.IsEmpty());
  EXPECT_FALSE(server_->LocalHas("t2.htm"));

  // The source sits in news/ and the copy in the root, so the relative "pic.gif" must become
  // "news/pic.gif" to reach the same picture.
  server_->WriteServer("news/source.htm", Page("<img src=\"pic.gif\"><p>source</p>"));
  NewFileFromSource(made, server_->Web("copy.htm"), CString(), server_->Web("news/source.htm"), 0, false, nullptr);
  EXPECT_EQ(made, server_->Web("copy.htm"));
  EXPECT_TRUE(server_->ReadLocal("copy.htm").find("source") != std::string::npos);
  EXPECT_TRUE(server_->ReadLocal("copy.htm").find("news/pic.gif") != std::string::npos)
      << server_->ReadLocal("copy.htm");

  NewFile(made, CString(u"http://nosite.test/x.htm"), CString(), CString(), 0, CString(), false, false, nullptr);
  EXPECT_TRUE(made.IsEmpty());
}

// A starter page is copied in, adapted as a starter, and its relative links
// still reach the starter's own files from the new page's folder.
TEST_F(NewPages, ANewPageFromAStarterPageKeepsReachingTheStartersFiles) {
  const std::string starterText = "<html><body><img src=\"images/b.gif\"><p>starter</p></body></html>";
  const CString starter = CString(pl::FromNative(files_.Write("StarterPages/blue.htm", starterText)));
  files_.Write("StarterPages/images/b.gif", "GIF89a");
  CString made;
  const CString page = server_->Web("news/blue.htm");
  NewFile(made, page, CString(), CString(), 0, starter, false, true, nullptr);
  ASSERT_EQ(made, page);
  EXPECT_EQ(services_.adapted, std::vector<bool>{true});
  EXPECT_EQ(GetFileState(page, true), kStateNew);
  const std::string written = server_->ReadLocal("news/blue.htm");
  EXPECT_NE(written.find("starter"), std::string::npos);
  // The search includes the opening quote: the corrected link also ends in images/b.gif, and only
  // the untouched one starts with it.
  EXPECT_EQ(written.find("\"images/b.gif\""), std::string::npos) << written;
  EXPECT_NE(written.find("StarterPages/images/b.gif"), std::string::npos) << written;
  // The links are rewritten in the new page alone; the starter stays byte for byte as it was.
  EXPECT_EQ(pl::ScratchFolder::Read(files_.path() + "/StarterPages/blue.htm"), starterText);
}

TEST_F(NewPages, TitlesComeFromTheDraftOrTheFileName) {
  const CString titled = Draft("titled.htm", "<html><head><title> Our news </title></head><body></body></html>");
  const CString untitled = Draft("untitled.htm", Page("<p>x</p>"));
  CString title;
  ReadPageTitle(title, titled, false);
  // The spaces around the title in the markup are trimmed.
  EXPECT_EQ(title, CString(u"Our news"));
  ReadPageTitle(title, untitled, false);
  // Without a title the file name stands in, extension included.
  EXPECT_EQ(title, CString(u"untitled.htm"));

  CString draft;
  // SetDraftPageTitle wants the file address of the draft; the page's web address, tried at the
  // end, is refused.
  GetDraftFileURL(titled, kStateDraft, draft);
  EXPECT_TRUE(SetDraftPageTitle(draft, CString(u"Old news")));
  ReadPageTitle(title, titled, false);
  EXPECT_EQ(title, CString(u"Old news"));
  EXPECT_FALSE(SetDraftPageTitle(titled, CString(u"x")));
}

// The openDocuments hook is a plain pointer, which a lambda with captures cannot become, so the
// document is handed to it through this global. It does not own the document.
CorvelDoc* g_openDocument = nullptr;

// The file is read for its title alone: in the code page the page declares,
// references decoded, a "<title>" inside a script ignored.
TEST_F(NewPages, TitlesAreReadFromTheFileInItsOwnEncoding) {
  struct Case {
    const char* name;
    std::string text;
    const char16_t* title;
  } cases[] = {
      {"entities.htm", "<html><head><title>Caf&eacute; &amp; news</title></head></html>", u"Caf\u00E9 & news"},
      {"latin1.htm",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
       "<title>R\xE9sum\xE9</title></head></html>",
       u"R\u00E9sum\u00E9"},
      {"utf8.htm", "\xEF\xBB\xBF<html><head><title>\xC3\xA9t\xC3\xA9</title></head></html>", u"\u00E9t\u00E9"},
      {"scripted.htm",
       "<html><head><script>var t = \"<title>Not this</title>\";</script><title>This</title></head></html>", u"This"},
      {"second.htm", "<html><head><title>First</title><title>Second</title></head></html>", u"First"},
  };
  // The bytes matter here: latin1.htm stores é as the single byte E9, while utf8.htm stores it as
  // C3 A9 after a byte order mark and declares no charset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString page = Draft(c.name, c.text);
    CString title;
    ReadPageTitle(title, page, false);
    EXPECT_EQ(pl::ToUtf8(title), pl::ToUtf8(CString(c.title)));
  }
  // An open page's title is the one being edited, not the saved one.
  const CString open = Draft("open.htm", "<html><head><title>Saved</title></head></html>");
  CString draft, path;
  GetDraftFileURL(open, kStateDraft, draft);
  ASSERT_TRUE(FileURLToLocalPath(draft, path));
  DocumentForPath document(path, false);
  ASSERT_NE(document.GetDocument(), nullptr);
  ::Run* text = document.GetDocument()->GetTitleRun()->FirstChildRaw();
  // Changes the document in memory only. The file still says "Saved", so the title read below
  // tells which of the two was used.
  text->DeleteText(0, text->TextLengthFrom(0));
  text->InsertText(0, CString(u"Editing"), 7);
  g_openDocument = document.GetDocument();
  DocumentCommandServices& services = GetDocumentCommandServices();
  auto* const former = services.openDocuments;
  services.openDocuments = [] { return std::vector<CorvelDoc*>{g_openDocument}; };
  CString title;
  ReadPageTitle(title, open, false);
  // Put back before the document goes out of scope, so the hook cannot hand out a pointer to a
  // destroyed document.
  services.openDocuments = former;
  EXPECT_EQ(title, CString(u"Editing"));

  const CString missing = server_->Web("gone/missing.htm");
  ReadPageTitle(title, missing, true);
  EXPECT_EQ(title, CString(u"missing.htm"));
}

TEST_F(NewPages, DiscardingRunsTheEventsOrDeletesOnlyInsideTheFolder) {
  const CString fresh = Draft("fresh.htm", Page("<p>n</p>"), u"new");
  // An empty folder argument means a page of the site, whose draft and lock are removed by the
  // workflow; with a folder, as further down, a file is deleted only if it lies inside.
  DiscardDraftFile(CString(), fresh);
  EXPECT_FALSE(server_->LocalHas("fresh.htm.LCK"));
  EXPECT_EQ(GetFileState(fresh, true), kStateUnmodified);

  // A draft is thrown away as a revert would: the live page and its lock
  // are left as they were before the edit.
  server_->WriteServer("edited.htm", Page("<p>live</p>"));
  const CString edited = server_->Web("edited.htm");
  // The edit event comes first because it takes the lock on the live page; the changed text then
  // goes into the local copy alone.
  ASSERT_EQ(Run(kEventEdit, edited), 0);
  server_->WriteLocal("edited.htm", Page("<p>mine</p>"));
  DiscardDraftFile(CString(), edited);
  EXPECT_FALSE(server_->LocalHas("edited.htm"));
  EXPECT_FALSE(server_->LocalHas("edited.htm.LCK"));
  EXPECT_TRUE(LiveOwner(edited).IsEmpty());
  EXPECT_EQ(server_->ReadServer("edited.htm"), Page("<p>live</p>"));
  EXPECT_EQ(GetFileState(edited, true), kStateUnmodified);

  const std::string base = files_.path() + "/AssetsTemp";
  const CString inside = CString(pl::FromNative(files_.Write("AssetsTemp/a.gif", "a")));
  // Shares its leading characters with AssetsTemp, so a plain comparison of path beginnings would
  // take it for a file inside.
  const CString beside = CString(pl::FromNative(files_.Write("AssetsTempX/b.gif", "b")));
  // Begins with the folder's path but leaves it through "..", so the path has to be resolved
  // before it is compared.
  const CString climbing = CString(pl::FromNative(files_.path())) + u"\\AssetsTemp\\..\\c.gif";
  files_.Write("c.gif", "c");
  const CString folder = CString(pl::FromNative(base));
  for (const CString& path : {inside, beside, climbing}) {
    CString address;
    ASSERT_TRUE(LocalPathToFileAddress(path, address));
    DiscardDraftFile(folder, address);
  }
  EXPECT_FALSE(fs::exists(base + "/a.gif"));
  EXPECT_TRUE(fs::exists(files_.path() + "/AssetsTempX/b.gif"));
  EXPECT_TRUE(fs::exists(files_.path() + "/c.gif"));
}

TEST_F(NewPages, NamesTakenOnTheServerAreDuplicates) {
  SiteFileNaming naming;
  pl::ScriptedMessageBoxes boxes;
  server_->WriteServer("taken.htm", "t");
  CString name = server_->Web("taken.htm");
  EXPECT_FALSE(CheckNewPageName(name, CString(), true, false, CString()));
  name = server_->Web("free.htm");
  EXPECT_TRUE(CheckNewPageName(name, CString(), true, false, CString()));
  name = server_->Web("report.txt");
  // Refused, but the name is passed by reference and comes back with .htm added, ready to be
  // offered again.
  EXPECT_FALSE(CheckNewPageName(name, CString(), true, false, CString()));
  EXPECT_EQ(name, server_->Web("report.txt.htm"));
  // One message for the taken name and one for the extension; the free name shows none. It is an
  // ASSERT because the next line reads the first entry.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(CString(boxes.Shown()[0].text), Text(u"file naming/duplicate file name"));
  // No window: a high-Latin name cannot be judged, so it is refused.
  EXPECT_FALSE(ValidateNewFileName(CString(u"C:\\site\\café.htm")));
}

TEST_F(NewPages, ALocalFileIsPlacedIntoTheSiteUnderAFreeReservedName) {
  const CString photo = CString(pl::FromNative(files_.Write("holiday photo.jpg", "jpeg")));
  server_->WriteServer("holidayphoto.jpg", "taken");
  CString placed;
  int taken = 0;
  PlaceLocalFileInSite(placed, photo, server_->Web("index.htm"), &taken);
  // The space is dropped first, and holidayphoto.jpg is then found on the server. The stub
  // declines to replace it, so the name gets a number.
  EXPECT_EQ(placed, server_->Web("holidayphoto_000.jpg"));
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(server_->ReadLocal("holidayphoto_000.jpg"), "jpeg");
  EXPECT_EQ(LiveOwner(placed), CString(u"Ann"));
  EXPECT_EQ(Note(placed, note_keys::kHoldingLockFileURL), placed);
  EXPECT_EQ(Note(placed, note_keys::kCurrentState), CString(u"new"));

  SiteAt(0)->hasSharedSettings = false;
  PlaceLocalFileInSite(placed, photo, server_->Web("index.htm"), &taken);
  // Without shared settings no file address is made, and the caller gets the site's root address
  // back.
  EXPECT_EQ(placed, CString(u"http://www.example.test/site/"));
}

// The link a draft in the site's local folder gets to the copy, by the
// folder's address in either form; none where no copy can be placed.
TEST_F(NewPages, AnOutsideFileIsLinkedFromTheDraftsFolderToItsCopyInTheSite) {
  const CString photo = CString(pl::FromNative(files_.Write("holiday photo.jpg", "jpeg")));
  server_->WriteServer("docs/index.htm", "i");
  CString native, drive;
  LocalPathToFileAddress(CString(pl::FromNative(server_->localFolder() + "/docs/")), native);
  PathToFileURL(CString(pl::FromNative(server_->localFolder() + "/docs/")).GetString(), drive);
  // With false the link is relative to the draft's folder. With true, below, it starts at the
  // server root, and the copy made here has taken the name, so the second becomes _000.
  EXPECT_EQ(LinkToCopyPlacedInSite(photo, native, false), CString(u"holidayphoto.jpg"));
  EXPECT_EQ(server_->ReadLocal("docs/holidayphoto.jpg"), "jpeg");
  EXPECT_EQ(LinkToCopyPlacedInSite(photo, drive, true), CString(u"/site/docs/holidayphoto_000.jpg"));
  EXPECT_EQ(LiveOwner(server_->Web("docs/holidayphoto_000.jpg")), CString(u"Ann"));

  CString elsewhere;
  LocalPathToFileAddress(CString(pl::FromNative(files_.path())), elsewhere);
  // The folder is not in the site's local folder, so no page address can be found for it and no
  // link is given.
  EXPECT_TRUE(LinkToCopyPlacedInSite(photo, elsewhere, false).IsEmpty());
  SiteAt(0)->hasSharedSettings = false;
  EXPECT_TRUE(LinkToCopyPlacedInSite(photo, native, false).IsEmpty());
}

TEST_F(NewPages, AReplacedServerFileTakesTheChosenFileAsItsLocalCopy) {
  const CString photo = CString(pl::FromNative(files_.Write("logo.gif", "new picture")));
  server_->WriteServer("logo.gif", "server picture");
  server_->WriteLocal("logo.gif", "server picture");
  services_.replace = true;
  CString placed;
  // The last argument may be null when the caller does not care whether the server had the file.
  PlaceLocalFileInSite(placed, photo, server_->Web("index.htm"), nullptr);
  EXPECT_EQ(placed, server_->Web("logo.gif"));
  EXPECT_EQ(services_.asked, std::vector<std::string>{"logo.gif"});
  // The old local copy had the server's content; after the user agrees to replace, it must hold
  // the chosen picture, or the old one would be sent back.
  EXPECT_EQ(server_->ReadLocal("logo.gif"), "new picture");
  EXPECT_EQ(LiveOwner(placed), CString(u"Ann"));
}

TEST_F(NewPages, AFileOfTheSitesLocalFolderKeepsItsAddressAndIsNotSentAgain) {
  struct Case {
    const char* name;
    bool onServer;
  };
  for (const Case& c : {Case{"images/bullet.gif", true}, Case{"images/unsent.gif", false}}) {
    server_->WriteLocal(c.name, "picture");
    if (c.onServer) server_->WriteServer(c.name, "picture");
    CString placed;
    int taken = 0;
    PlaceLocalFileInSite(placed, CString(pl::FromNative(server_->localFolder() + "/" + c.name)),
                         server_->Web("index.htm"), &taken);
    EXPECT_EQ(placed, server_->Web(c.name)) << c.name;
    // Only the file the server already has is reported as needing no transfer.
    EXPECT_EQ(taken, c.onServer ? 1 : 0) << c.name;
    EXPECT_TRUE(services_.asked.empty()) << c.name;
    EXPECT_TRUE(LiveOwner(placed).IsEmpty()) << c.name << ": no name to reserve";
  }
}

class RefuseFirst : public URLPredicate {
 public:
  // The counter is read before it is raised: the first call compares 0 > 0 and refuses, the second
  // 1 > 0 and accepts. An empty candidate is accepted even on the first call.
  bool Accepts(const CString& candidate) override { return refused++ > 0 || candidate.IsEmpty(); }
  int refused = 0;
};

TEST_F(NewPages, ARuleFolderPlacesTheNameAndTheDotFolderIsThePagesOwn) {
  server_->WriteServer("docs/index.htm", "i");
  struct Case {
    const char16_t* folder;
    int kind;
    const char* expected;
  };
  // Both dot spellings lead to the page's own folder, docs. "files" with kind 0 goes below it, and
  // "/shared/" with kind 1 is placed from the root. The first two cases expect the same name, so a
  // reservation left by the first, with no file behind it, does not make the name taken.
  for (const Case& c : {Case{u".", 2, "docs/notes.txt"}, Case{u"/./", 0, "docs/notes.txt"},
                        Case{u"files", 0, "docs/files/notes.txt"}, Case{u"/shared/", 1, "shared/notes.txt"}}) {
    DependentFileRule rule;
    rule.folder = c.folder;
    rule.kind = c.kind;
    CString out;
    CreateFileName(out, server_->Web("docs/index.htm"), CString(u"notes"), 0, CString(), CString(u".txt"), true, true,
                   nullptr, &rule, false, nullptr);
    EXPECT_EQ(out, server_->Web(c.expected)) << pl::ToUtf8(CString(c.folder).View());
  }
}

TEST_F(NewPages, AServerFileMayBeReplacedOrVetoedNamesSkipped) {
  server_->WriteServer("page.htm", "old");
  services_.replace = true;
  CString out;
  int replaced = 0;
  // Asking is switched on and the stub agrees, so the taken name is kept without a number,
  // reported as replaced and locked.
  CreateFileName(out, server_->Web("index.htm"), CString(u"page"), 0, CString(), CString(u".htm"), true, true, nullptr,
                 nullptr, true, &replaced);
  EXPECT_EQ(out, server_->Web("page.htm"));
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(services_.asked, std::vector<std::string>{"page.htm"});
  EXPECT_EQ(LiveOwner(out), CString(u"Ann"));

  RefuseFirst veto;
  // fresh.htm is free but vetoed, so the search goes on to fresh_000.htm, which the second
  // question accepts.
  CreateFileName(out, server_->Web("index.htm"), CString(u"fresh"), 0, CString(), CString(u".htm"), true, true, &veto,
                 nullptr, false, nullptr);
  EXPECT_EQ(out, server_->Web("fresh_000.htm"));
  // The vetoed name's lock was given back.
  EXPECT_TRUE(LiveOwner(server_->Web("fresh.htm")).IsEmpty());
}

}  // namespace
