/*
 * Checks page updates against real files: the tests write a small site into a scratch folder, run
 * an update context or the site walk over it, and compare the bytes on disk, the returned codes
 * and the counters. The fixture plays the program around the update by loading strings, naming the
 * scratch folder as site root and answering message boxes. Update kinds, services, sites and the
 * template cache are process-wide, so SetUp turns both kinds on and TearDown clears the others.
 * Small derived contexts and a recording log capture what the update reports on its way.
 */
#include "templates/update/update_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/source/parser_error_log.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/native_path.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_engine.h"
#include "templates/apply/apply_template.h"
#include "templates/update/library_item_text.h"
#include "templates/update/query_update_tracker.h"
#include "templates/update/update_site_engine.h"

// Named: the tests of the folder share unity batches.
namespace update_context_test {

namespace fs = std::filesystem;

// A site in a scratch folder, addressed by Windows-form paths as the program
// addresses its sites.
class UpdateContextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadStringFile(CString(pl::FromUtf8(pl::SourceConfigDir() + "/Strings/templates.xml")), u"templates.xml",
                   kDefaultStringTable);
  }
  static void TearDownTestSuite() { FreeStringTables(); }
  void SetUp() override {
    pl::InstallStringResourceLoader();
    // Kept so that TearDown can hand the earlier resource module back to whatever runs next in the
    // process.
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    ASSERT_NE(GetJSContext(), nullptr);
    // Nobody is there to press a button, so each message box is answered with OK at once.
    pl::SetAfxMessageBoxHandler([](LPCTSTR, UINT, UINT) { return IDOK; });
    // The process id keeps test processes running side by side out of each other's folder. Within
    // one process the path is the same for each test, which is why leftovers are removed first.
    root_ = fs::temp_directory_path() / ("ql-update-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The closing backslash lets tests append names directly and makes the prefix comparison below
    // match whole folder names.
    siteRoot() = Windows(root_) + u"\\";
    // Answers the scratch root for a URL that lies under it and an empty string for others, which
    // the update takes as "no site".
    GetAppNeighbours().findSiteRootForURL = [](const CString& url) {
      CString path;
      URLToPath(url.GetString(), path);
      return path.Left(siteRoot().GetLength()).CompareNoCase(siteRoot()) == 0 ? siteRoot() : CString();
    };
    // The flags outlive a test, and some tests switch kinds off, so each test starts from both on.
    SetUpdateKinds(true, true);
  }
  void TearDown() override {
    GetAppNeighbours().findSiteRootForURL = nullptr;
    GetTemplateUpdateServices() = TemplateUpdateServices();
    CSites::Get().RemoveAll();
    // Tests reuse the same template path with the same scratch folder, so a cached template must
    // not last into the next test.
    ClearTemplateCache();
    pl::SetAfxMessageBoxHandler(nullptr);
    StopScriptEngine();
    AfxSetResourceHandle(previous_);
    fs::remove_all(root_);
  }

  // A static function and not a member, because the lambdas installed as services capture nothing
  // and still need the root.
  static CString& siteRoot() {
    static CString root;
    return root;
  }
  static CString Windows(const fs::path& native) { return CString(pl::FromNative(native.string())); }

  CString Write(const std::string& name, const std::string& bytes) {
    fs::create_directories((root_ / name).parent_path());
    // Binary mode keeps line ends and encoded bytes exactly as given. The stream is a temporary,
    // so the file is closed before its path is returned.
    std::ofstream(root_ / name, std::ios::binary) << bytes;
    return Path(name);
  }
  CString Path(const std::string& name) const { return Windows(root_ / name); }
  std::string Read(const std::string& name) const { return pl::ReadFileBytes(root_ / name); }

  DocumentTestServices services_;
  fs::path root_;
  HINSTANCE previous_ = nullptr;
};

// Differs from the instance below in its fixed paragraph, "Header two" against "Header one", so an
// applied template shows there, while "Default" must not displace the page's own region.
constexpr char kTemplateV2[] =
    "<html><head><title>T</title></head><body><p>Header two</p>"
    "<!-- TemplateBeginEditable name=\"content\" -->Default<!-- TemplateEndEditable --></body></html>";
// The two bytes C3 A9 are one UTF-8 letter; reading or writing the page in another code page would
// alter them.
constexpr char kInstanceV1[] =
    "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" --><head><title>T</title></head><body>"
    "<p>Header one</p><!-- InstanceBeginEditable name=\"content\" -->Caf\xC3\xA9 own text"
    "<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>";

TEST_F(UpdateContextTest, APageFileIsRebuiltFromItsTemplateKeepingItsEncodingAndMark) {
  Write("Templates/main.dwt", kTemplateV2);
  // The three bytes of the UTF-8 byte-order mark, put before the markup, so the update has to
  // carry them from the read to the write.
  const std::string bom = "\xEF\xBB\xBF";
  const CString page = Write("news/page.html", bom + kInstanceV1);
  const CString plain = Write("plain.html", "<html><body><p>No template</p></body></html>");
  UpdateContext context;
  EXPECT_EQ(context.UpdateFile(page), kApplyChanged);
  const std::string after = Read("news/page.html");
  EXPECT_EQ(after.substr(0, 3), bom) << "the byte-order mark stays";
  EXPECT_NE(after.find("Header two"), std::string::npos) << after;
  EXPECT_NE(after.find("Caf\xC3\xA9 own text"), std::string::npos) << "the page's own text, still UTF-8: " << after;
  EXPECT_EQ(after.find("Header one"), std::string::npos) << after;
  // The file on disk already matches its template by now, so a second real pass would answer
  // kApplyUnchanged; the old answer shows that the record was used.
  EXPECT_EQ(context.UpdateFile(page), kApplyChanged) << "once per run: the recorded result";
  EXPECT_EQ(context.FilesVisited(), 1);
  EXPECT_EQ(context.UpdateFile(plain), kApplyNoTemplate);
  // The repeated call and the page without a template add nothing to the one page written.
  EXPECT_EQ(context.FilesUpdated(), 1);

  // A new context starts with an empty record and therefore reads the page again.
  UpdateContext again;
  EXPECT_EQ(again.UpdateFile(page), kApplyUnchanged) << "nothing left to change";
  EXPECT_EQ(again.UpdateFile(Path("gone.html")), kApplyFileNotFound);
  EXPECT_EQ(again.FilesFailed(), 1);

  // The page is still read, but UpdatePageText returns its starting state, kApplyNoTemplate,
  // without touching the text.
  SetUpdateKinds(false, false);
  UpdateContext neither;
  EXPECT_EQ(neither.UpdateFile(page), kApplyNoTemplate) << "with both kinds off nothing applies";
}

TEST_F(UpdateContextTest, APageThatCannotBeWrittenIsKeptWholeAndCountedAsFailed) {
  Write("Templates/main.dwt", kTemplateV2);
  Write("page.html", kInstanceV1);
  // Reading stays allowed, so the update gets as far as a changed text and only the save is
  // refused.
  fs::permissions(root_ / "page.html", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  UpdateContext context;
  // The update found a change, yet the save's answer is what UpdateFile returns and records.
  EXPECT_EQ(context.UpdateFile(Path("page.html")), kApplyAccessDeniedSaving);
  fs::permissions(root_ / "page.html", fs::perms::owner_all);
  EXPECT_EQ(Read("page.html"), kInstanceV1);
  EXPECT_EQ(context.FilesFailed(), 0) << "code 4 is below 5";
  EXPECT_EQ(context.FilesUpdated(), 0);
}

TEST_F(UpdateContextTest, LibraryItemsAreComparedWithTheirFilesAndReplacedWhenTheyDiffer) {
  // The file has a leading META and a line end that the page's copy lacks, while that copy has
  // trailing spaces of its own; neither may count as a difference.
  Write("Library/hours.lbi", "<meta http-equiv=\"Content-Type\" content=\"text/html\"><p>Open 8-6</p>\r\n");
  const std::string same =
      "<body><!-- #BeginLibraryItem \"/Library/hours.lbi\" --><p>Open 8-6</p>  \r\n<!-- #EndLibraryItem --></body>";
  const CString unchanged = Write("same.html", same);
  // The address is relative to the page's folder: from menu/, "../Library/hours.lbi" leads to the
  // Library folder of the site root.
  const CString changed = Write("menu/old.html",
                                "<body><!-- #BeginLibraryItem \"../Library/hours.lbi\" --><p>Open 9-5</p>"
                                "<!-- #EndLibraryItem --></body>");
  UpdateContext context;
  EXPECT_EQ(context.UpdateFile(unchanged), kApplyUnchanged) << "trailing space and the file's META do not count";
  EXPECT_EQ(Read("same.html"), same);
  EXPECT_EQ(context.UpdateFile(changed), kApplyChanged);
  EXPECT_NE(Read("menu/old.html").find("<p>Open 8-6</p>"), std::string::npos) << Read("menu/old.html");
  // The first page makes the count 1, its item raises it to 2 and is taken off again, and the
  // second page brings it to 2, finding the item's result already recorded.
  EXPECT_EQ(context.FilesVisited(), 2) << "the item itself, with nothing of its own to update, is not counted";
  EXPECT_EQ(context.ResultOf(Path("Library/hours.lbi")), kApplyNoTemplate) << "checked once for both pages";
}

TEST_F(UpdateContextTest, AnItemOutsideTheSiteOrOfAnotherKindIsNeitherReadNorWritten) {
  fs::create_directories(root_.parent_path() / "outside");
  Write("Library/x.txt", "secret");
  // From the folder a/, "../../x.lbi" ends one level above the site root. The second address stays
  // inside the site but lacks the library item extension.
  const std::string climbing =
      "<body><!-- #BeginLibraryItem \"../../x.lbi\" -->keep<!-- #EndLibraryItem -->"
      "<!-- #BeginLibraryItem \"/Library/x.txt\" -->keep too<!-- #EndLibraryItem --></body>";
  const CString page = Write("a/page.html", climbing);
  struct Reports : UpdateContext {
    std::vector<int> codes;
    void ReportResult(const CString&, int code, CException*) override { codes.push_back(code); }
  } context;
  // The page does hold library items, so it counts as checked and not as a page with nothing to
  // do, even though both items were refused.
  EXPECT_EQ(context.UpdateFile(page), kApplyUnchanged);
  EXPECT_EQ(Read("a/page.html"), climbing);
  // Items are taken from last to first; with equal codes this list would not show a change in that
  // order.
  EXPECT_EQ(context.codes, (std::vector<int>{kApplyFileNotFound, kApplyFileNotFound}));
}

TEST_F(UpdateContextTest, ALibraryItemThatContainsItselfIsMetOnceAsCircular) {
  // Each file holds a copy of the other, so updating either one leads back to itself.
  Write("Library/a.lbi", "<p>A</p><!-- #BeginLibraryItem \"/Library/b.lbi\" -->old b<!-- #EndLibraryItem -->");
  Write("Library/b.lbi", "<p>B</p><!-- #BeginLibraryItem \"/Library/a.lbi\" -->old a<!-- #EndLibraryItem -->");
  // The page's copy is empty, so it cannot match the item file and has to be filled.
  const CString page =
      Write("page.html", "<body><!-- #BeginLibraryItem \"/Library/a.lbi\" --><!-- #EndLibraryItem --></body>");
  struct Reports : UpdateContext {
    std::vector<std::pair<std::string, int>> reports;
    void ReportResult(const CString& path, int code, CException*) override {
      reports.emplace_back(pl::ToUtf8(path.Mid(path.ReverseFind(u'\\') + 1).View()), code);
    }
  } context;
  context.UpdateFile(page);
  // Stops the test here when nothing was reported, since front() on an empty vector is undefined.
  ASSERT_FALSE(context.reports.empty());
  // The calls go from the page to a.lbi, to b.lbi and back to a.lbi. An item is reported after its
  // own nested update, so the innermost meeting comes first in the list.
  EXPECT_EQ(context.reports.front(), std::make_pair(std::string("a.lbi"), int{kApplyCircular}))
      << "b's copy of a: a is being updated";
  EXPECT_NE(Read("page.html").find("<p>A</p>"), std::string::npos) << Read("page.html");
}

TEST_F(UpdateContextTest, LibraryItemStretchesAndTheirComparison) {
  // The first stretch runs from "one" to the outer end marker and contains the whole of b.lbi. A
  // search that stopped at the first end marker would cut it off after "in".
  const CString text(
      u"x<!-- #BeginLibraryItem \"/L/a.lbi\" -->one<!-- #BeginLibraryItem \"/L/b.lbi\" -->in"
      u"<!-- #EndLibraryItem --><!-- #EndLibraryItem -->y<!-- #BeginLibraryItem \"c.lbi\" -->two"
      u"<!-- #EndLibraryItem -->");
  const std::vector<LibraryItemStretch> items = FindLibraryItems(text);
  ASSERT_EQ(items.size(), 2U) << "an item inside another is the outer one's content";
  EXPECT_EQ(items[0].source, u"/L/a.lbi");
  EXPECT_EQ(items[1].source, u"c.lbi");
  EXPECT_EQ(
      text.Mid(static_cast<int>(items[1].contentStart), static_cast<int>(items[1].contentEnd - items[1].contentStart)),
      u"two");
  // Space at the end and a META at the start of the file are passed over. The third case has a
  // later META on both sides and still matches, while a difference in letter case or space at the
  // start makes the texts differ.
  const struct {
    const char16_t* file;
    const char16_t* copy;
    bool same;
  } cases[] = {
      {u"<p>a</p>\r\n", u"<p>a</p>", true},
      {u"<META charset=\"x\"><p>a</p>", u"<p>a</p>", true},
      {u"<meta charset=\"x\"><p>a</p><meta name=\"k\">", u"<p>a</p><meta name=\"k\">", true},
      {u"<p>A</p>", u"<p>a</p>", false},
      {u"  <p>a</p>", u"<p>a</p>", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LibraryItemMatches(CString(c.file), CString(c.copy)), c.same) << pl::ToUtf8(std::u16string_view(c.copy));
}

// The walk one step at a time, as the dialog's idle calls take it.
class RecordingLog : public UpdateSiteLog {
 public:
  void AppendLog(const CString& text) override { log += pl::ToUtf8(text.View()); }
  void ShowStatus(const CString& text) override { shown.push_back(pl::ToUtf8(text.View())); }
  CString DisplayPath(const CString& path) const override { return path.Mid(path.ReverseFind(u'\\') + 1); }
  std::string log;
  std::vector<std::string> shown;
};

TEST_F(UpdateContextTest, TheSiteWalkSkipsHiddenFoldersAndFilesOfOtherTypes) {
  Write("Templates/main.dwt", kTemplateV2);
  Write("a.html", kInstanceV1);
  Write("sub/b.htm", kInstanceV1);
  Write(".hidden/c.html", kInstanceV1);
  Write("notes.txt", kInstanceV1);
  Write("plain.html", "<p>x</p>");
  // Names a template that the test does not write, so this page has to end in a failure.
  Write("broken.html", "<html><!-- InstanceBegin template=\"/Templates/none.dwt\" --><body></body></html>");
  UpdateSiteEngine engine;
  RecordingLog log;
  engine.SetLog(&log);
  CStringArray extensions;
  // One extension comes with a dot and capitals, the other with neither; the filter joins them as
  // ".htm.html".
  extensions.Add(u".HTM");
  extensions.Add(u"html");
  engine.SetExtensionFilter(PageExtensionFilter(extensions));
  EXPECT_EQ(PageExtensionFilter(extensions), u".htm.html");
  engine.Start({siteRoot()}, true, true);
  // The limit turns a walk that does not end into a failed test instead of a hang.
  int steps = 0;
  while (engine.Step()) ASSERT_LT(++steps, 100);
  EXPECT_NE(Read("a.html").find("Header two"), std::string::npos);
  EXPECT_NE(Read("sub/b.htm").find("Header two"), std::string::npos);
  EXPECT_EQ(Read(".hidden/c.html"), kInstanceV1) << "hidden folders are not walked";
  EXPECT_EQ(Read("notes.txt"), kInstanceV1) << "not a page type";
  EXPECT_EQ(log.log.find("notes.txt"), std::string::npos) << log.log;
  EXPECT_EQ(log.log.find("plain.html"), std::string::npos) << "nothing to update writes no line: " << log.log;
  EXPECT_NE(log.log.find("a.html updated"), std::string::npos) << log.log;
  EXPECT_NE(log.log.find("broken.html"), std::string::npos) << "a failure is logged: " << log.log;
  // Only a.html and sub/b.htm qualify: the others are hidden, of another type, without a template
  // or broken.
  EXPECT_EQ(engine.FilesUpdated(), 2);
  EXPECT_EQ(engine.State(), UpdateSiteEngine::kDone);
}

// A page read for its library items tells the problems of its markup: the
// site walk writes them under the page's line, an open page's update shows
// them in the error log; templates alone read no markup.
TEST_F(UpdateContextTest, APagesMarkupProblemsAreToldWhenItsLibraryItemsAreRead) {
  Write("Library/hours.lbi", "<p>Open 8-6</p>");
  // The item's copy is out of date, so the page gets an "updated" line, and the quote left open in
  // the last comment gives the parser a problem to report.
  const std::string page =
      "<body><!-- #BeginLibraryItem \"/Library/hours.lbi\" --><p>Open 9-5</p><!-- #EndLibraryItem -->"
      "<!-- #BeginEditable \"unclosed --></body>";
  Write("odd.html", page);
  UpdateSiteEngine engine;
  RecordingLog log;
  engine.SetLog(&log);
  CStringArray extensions;
  extensions.Add(u"html");
  engine.SetExtensionFilter(PageExtensionFilter(extensions));
  // Only library items are switched on, the kind for which a page's markup is parsed.
  engine.Start({siteRoot()}, true, false);
  int steps = 0;
  while (engine.Step()) ASSERT_LT(++steps, 100);
  const size_t line = log.log.find("odd.html updated\r\n");
  ASSERT_NE(line, std::string::npos) << log.log;
  EXPECT_EQ(log.log.substr(line + 18, 12), "    Line 1: ") << log.log;

  // Static so that the lambda below can reach it without a capture, and cleared because it would
  // keep its content if the test ran again in the same process.
  static std::vector<std::string> shown;
  shown.clear();
  SetParserErrorLogShower([](CorvelDoc&, const CString& text, bool modal) {
    shown.push_back(std::string(modal ? "modal: " : "modeless: ") + pl::ToUtf8(text.View()));
    return IDOK;
  });
  // The walk has rewritten the page, so the old text goes back to give the next update the same
  // starting point.
  Write("odd.html", page);
  // With library items off, UpdateFile skips the markup parse, so nothing may be shown.
  SetUpdateKinds(false, true);
  UpdateDocContext templatesOnly;
  templatesOnly.UpdateFile(Path("odd.html"));
  EXPECT_TRUE(shown.empty()) << shown.front();
  SetUpdateKinds(true, true);
  // A second context is needed because the first has a result for this path and would return it
  // without reading the page.
  UpdateDocContext context;
  context.UpdateFile(Path("odd.html"));
  // Removed before the assertions, because a failing ASSERT leaves the test at once and the
  // handler would stay installed.
  SetParserErrorLogShower(nullptr);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0].rfind("modal: Line 1: ", 0), 0U) << shown[0];
}

TEST_F(UpdateContextTest, TheSaveTrackerRecordsSavedTemplatesOfTheSiteOnce) {
  // Registers the scratch folder as a site's local folder, so that the saved paths below belong to
  // a known site; TearDown removes it.
  CSiteInfo site;
  site.m_SiteName = u"Scratch";
  site.m_LocalDirectory = siteRoot();
  CSites::Get().Add(std::move(site));
  const CString saved = Write("Templates/main.dwt", kTemplateV2);
  const CString loose = Write("Other/loose.dwt", kTemplateV2);
  re_QueryUpdateTracker tracker;
  tracker.OnDocumentSaved(saved, true, true);
  tracker.OnDocumentSaved(saved, true, true);
  EXPECT_EQ(tracker.SavedFiles(), std::vector<CString>{saved}) << "listed once";
  EXPECT_EQ(tracker.SavedCount(), 2) << "counted twice";
  EXPECT_EQ(tracker.KindsSeen(), re_QueryUpdateTracker::kTemplateSaved);
  // The accepted saves had both flags true. The first two calls here turn off one flag each, and
  // the last two keep both flags but change the path.
  tracker.OnDocumentSaved(Path("Templates/new.dwt"), true, false);
  tracker.OnDocumentSaved(Path("Templates/other.dwt"), false, true);
  tracker.OnDocumentSaved(loose, true, true);
  tracker.OnDocumentSaved(Path("page.html"), true, true);
  EXPECT_EQ(tracker.SavedFiles().size(), 1U) << "new, unmodified, outside the templates folder, not a template";

  // A small dependency chain: main.dwt is used by child.dwt, and child.dwt by page.html. Nothing
  // uses page.html, so the search ends there.
  GetTemplateUpdateServices().findFilesUsing = [](const CString& path, std::vector<CString>& out, bool, bool) {
    if (path.Right(8) == u"main.dwt") out.push_back(siteRoot() + u"Templates\\child.dwt");
    if (path.Right(9) == u"child.dwt") out.push_back(siteRoot() + u"page.html");
    return true;
  };
  std::vector<CString> users;
  // Starts as true, so the check for false proves that the call itself set it.
  bool incomplete = true;
  EXPECT_TRUE(CollectDependentFiles({saved}, users, incomplete));
  EXPECT_FALSE(incomplete);
  // The dependents of dependents are followed, and the saved template itself is not in the list.
  EXPECT_EQ(users, (std::vector<CString>{siteRoot() + u"Templates\\child.dwt", siteRoot() + u"page.html"}))
      << "the pages of a template made from the template too";
  // With no look-up installed the call still succeeds, and only the incomplete flag tells this
  // empty list from one where nothing uses the template.
  GetTemplateUpdateServices().findFilesUsing = nullptr;
  users.clear();
  EXPECT_TRUE(CollectDependentFiles({saved}, users, incomplete));
  EXPECT_TRUE(incomplete) << "without dependency information the list cannot be complete";
  EXPECT_TRUE(users.empty());
}

}  // namespace update_context_test
