// The update-links dialog over a real site folder and its cache: which
// moves give it work, the files it lists and rewrites (moved ones at their
// new place, read-only ones reported), the cache read first when it is not
// complete, a stop that keeps what was done, and a page open in the editor
// changed there and left unsaved.
#include "siteviews/links/site_update_dialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "SiteFTP/transfer/agent_transfer_engine.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/model/runs/run.h"
#include "platform/commctrl/list_view_rows.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "shell/dialogs/editors/generic_report_dialog.h"
#include "siteviews/files/site_window_link.h"

namespace site_update_dialog_test {

using namespace site_cache_testing;
using Texts = std::vector<std::string>;

// Each test builds a small site on disk, reads it into the cache where needed, records moves with
// Move and hands them to a dialog through Request. The moves must be recorded before the dialog is
// built, because its constructor already collects the linking files.
class SiteUpdateDialogTest : public SiteCacheTest {
 protected:
  void SetUp() override {
    SiteCacheTest::SetUp();
    manager_ = Manager();
  }
  void TearDown() override {
    // The automation callback is global, so it is removed lest it act on the dialogs of a later
    // test.
    pl::SetDialogAutomation(nullptr);
    // The manager is released while the base fixture is still standing.
    manager_->Release();
    SiteCacheTest::TearDown();
  }

  // Reads every file of the site into the cache.
  void ReadCache() {
    // Follows the same order as the dialog's own cache update: begin, scan until done, parse until
    // nothing is pending, end.
    CStringArray roots;
    roots.Add(Local(""));
    int pending = 0;
    int entries = 0;
    manager_->BeginScan(&roots, 0, pending, entries, false);
    while (manager_->ScanStep(10, pending, entries, false)) {
    }
    while (manager_->ParseNextPending(0)) {
    }
    manager_->EndScan();
    // A fatal assertion in a helper leaves only the helper; the test goes on, though it is marked
    // as failed.
    ASSERT_TRUE(manager_->IsComplete());
  }
  // Renames the file on disk and records the pair, without telling the cache. A test that reads
  // the cache first therefore gets one that still knows the old place.
  void Move(const std::string& from, const std::string& to) {
    // The rename would fail if the target's folder did not exist, as with "img/photo.png" in a
    // site without "img".
    std::filesystem::create_directories(std::filesystem::path(scratch_ / ("site/" + to)).parent_path());
    std::filesystem::rename(scratch_ / ("site/" + from), scratch_ / ("site/" + to));
    oldPaths_.Add(Local(from));
    newPaths_.Add(Local(to));
  }
  SiteUpdateRequest Request(bool prompt, bool fixMovedPages) {
    // The request points at the fixture's own arrays, which outlive the dialogs. The refresh of
    // incoming links stays off.
    SiteUpdateRequest request;
    request.manager = manager_;
    request.oldPaths = &oldPaths_;
    request.newPaths = &newPaths_;
    request.prompt = prompt;
    request.fixMovedPages = fixMovedPages;
    return request;
  }
  // Every value of the pattern's group 1 in the site file.
  Texts Values(const std::string& relative, const std::string& pattern = "(?:href|src)=\"([^\"]*)\"") {
    // The default pattern sees only lower-case attributes with double quotes; a page with unquoted
    // values has to be compared whole.
    const std::string text = Read(scratch_ / ("site/" + relative));
    Texts values;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
      values.push_back((*it)[1]);
    return values;
  }
  static Texts Rows(HWND dialog) {
    Texts rows;
    const HWND list = GetDlgItem(dialog, SiteUpdateDialog::kFileList);
    for (const std::u16string& text : pl::ListViewRowTexts(list)) rows.push_back(pl::ToUtf8(text));
    return rows;
  }
  // SendMessage returns only after the handler has finished, so the outcome of a press can be read
  // on the next line.
  static void Press(HWND dialog, int button) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

  DocumentTestServices services_;
  SiteMgr* manager_ = nullptr;
  CStringArray oldPaths_;
  CStringArray newPaths_;
};

// The cache is complete here, so work could come only from linking files, and neither old path is
// one that index.html links to.
TEST_F(SiteUpdateDialogTest, AMoveTheCacheDoesNotKnowHasNoWork) {
  WriteSite("index.html", "<html><body><a href=\"photo.gif\">p</a></body></html>");
  WriteSite("photo.gif", "GIF89a");
  scratch_.Write("outside/other.gif", "GIF89a");
  ReadCache();
  const struct {
    const char* name;
    CString from;
    CString to;
  } cases[] = {
      {"outside the site", CString(pl::FromNative(scratch_ / "outside/other.gif")), Local("other.gif")},
      {"a file the cache never saw", Local("never.gif"), Local("new.gif")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists are emptied so that each case is tried with its one move alone.
    oldPaths_.RemoveAll();
    newPaths_.RemoveAll();
    oldPaths_.Add(c.from);
    newPaths_.Add(c.to);
    SiteUpdateDialog dialog(Request(true, true));
    EXPECT_FALSE(dialog.HasWork());
    EXPECT_TRUE(dialog.Work().FilesToUpdate().empty());
  }
  EXPECT_EQ(Values("index.html"), (Texts{"photo.gif"}));
}

// Four links in three pages lead to one picture. The move changes both folder and name, so each
// form of link has to be worked out anew, while the read-only page must end up in the report and
// keep its link.
TEST_F(SiteUpdateDialogTest, TheLinkingFilesAreListedAndRewrittenAndReadOnlyOnesReported) {
  WriteSite("index.html", "<html><body><a href=\"photo.gif\">1</a><img src=\"photo.gif\"></body></html>");
  WriteSite("sub/page.html", "<html><body><img src=\"../photo.gif\"><a href=\"/photo.gif#x\">2</a></body></html>");
  WriteSite("locked.html", "<html><body><img src=\"photo.gif\"></body></html>");
  WriteSite("photo.gif", "GIF89a");
  ReadCache();
  // Made read-only after the cache was read, so the page is known and listed but cannot be
  // written.
  ASSERT_EQ(chmod((scratch_ / "site/locked.html").c_str(), 0444), 0);
  Move("photo.gif", "img/photo.png");

  SiteUpdateDialog dialog(Request(true, true));
  ASSERT_TRUE(dialog.HasWork());
  EXPECT_EQ(dialog.GetState(), SiteUpdateDialog::kShowFiles);
  // The callback captures nothing, so what it collects goes into statics, emptied before use.
  static Texts rows;
  static std::u16string report;
  rows.clear();
  report.clear();
  pl::SetDialogAutomation([](HWND shown) {
    // The callback serves two dialogs, told apart by the file list, which the report lacks.
    // Pressing Update runs the whole update inside the call, so the report appears, and the
    // callback is entered again, before that press returns.
    if (GetDlgItem(shown, SiteUpdateDialog::kFileList)) {
      rows = Rows(shown);
      Press(shown, SiteUpdateDialog::kUpdateButton);
    } else {
      report = dlgtest::TextOf(GetDlgItem(shown, CorvelDialogGenericReport::kReportText));
      Press(shown, IDOK);
    }
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The order of the rows is not part of what is tested.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Texts{"/index.html", "/locked.html", "/sub/page.html"}));
  EXPECT_EQ(Values("index.html"), (Texts{"img/photo.png", "img/photo.png"})) << "both links, in one pass";
  // The link relative to the folder stays relative, the one from the site root keeps its slash,
  // and the fragment "#x" survives.
  EXPECT_EQ(Values("sub/page.html"), (Texts{"../img/photo.png", "/img/photo.png#x"}));
  EXPECT_EQ(Values("locked.html"), (Texts{"photo.gif"}));
  EXPECT_EQ(pl::ToUtf8(report), "locked.html\r\n");
  chmod((scratch_ / "site/locked.html").c_str(), 0644);
}

// A site whose server is a folder and whose files are checked out: a
// linking file still read-only is checked out before its links change.
TEST_F(SiteUpdateDialogTest, AReadOnlyLinkingFileOfACheckOutSiteIsCheckedOutAndRewritten) {
  const std::string page = "<html><body><img src=\"photo.gif\"></body></html>";
  // The same files are put in the local site and in the server folder, so that a check-out finds
  // its remote copy.
  for (const char* folder : {"site", "server"}) {
    scratch_.Write(std::string(folder) + "/index.html", page);
    scratch_.Write(std::string(folder) + "/photo.gif", "GIF89a");
  }
  site_->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  site_->m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(scratch_ / "server")) + u"\\";
  // With check-in and check-out on, the run can make the page writable by checking it out instead
  // of reporting it as failed.
  site_->m_RemoteAccess.m_EnableCheckInOut = true;
  site_->m_UserAlias = u"Ann";
  site_->m_EmailAddress = u"ann@site.test";
  InstallAgentTransferEngine();
  ReadCache();
  // Read-only locally stands for a file that is not checked out yet.
  ASSERT_EQ(chmod((scratch_ / "site/index.html").c_str(), 0444), 0);
  Move("photo.gif", "img/photo.png");

  SiteUpdateDialog dialog(Request(false, true));
  ASSERT_TRUE(dialog.HasWork());
  // Called without creating a window; the progress methods skip their controls when there is no
  // handle.
  EXPECT_TRUE(dialog.RunUpdate());
  RemoveAgentTransferEngine();
  EXPECT_EQ(Values("index.html"), (Texts{"img/photo.png"}));
  EXPECT_TRUE(dialog.Work().FailedFiles().empty());
  // The lock file beside the server's copy names the user, which shows that the file was checked
  // out and not merely made writable.
  const std::string lock = pl::ReadFileBytes(scratch_ / "server/index.html.LCK");
  EXPECT_NE(lock.find("Ann"), std::string::npos) << "checked out to the user: " << lock;
}

// Both pages move into the same folder, so their links to each other must come out as "b.html" and
// "a.html" again, whereas the picture left behind needs "../". The script is a moved target of
// a.html, yet its own text must not be touched.
TEST_F(SiteUpdateDialogTest, TwoMovedPagesThatLinkEachOtherAreBothFixedButAScriptIsNeverRebased) {
  WriteSite("a.html",
            "<html><body><a href=\"b.html\">b</a><img src=\"pic.gif\"><script src=\"s.js\"></script>"
            "</body></html>");
  WriteSite("b.html", "<html><body><a href=\"a.html\">a</a></body></html>");
  WriteSite("s.js", "var x = 1;");
  WriteSite("pic.gif", "GIF89a");
  ReadCache();
  Move("a.html", "moved/a.html");
  Move("b.html", "moved/b.html");
  Move("s.js", "scripts/s.js");

  SiteUpdateDialog dialog(Request(false, true));
  ASSERT_TRUE(dialog.HasWork());
  // The list holds files to rewrite, and the moved script must not be among them even though moved
  // pages are to be fixed.
  for (const SiteFile* node : dialog.Work().FilesToUpdate())
    EXPECT_NE(Utf8(node->GetPath()), "scripts/s.js") << "a script is never a moved page to fix";
  EXPECT_TRUE(dialog.RunUpdate());
  // The script link shows both effects at once: the page went to "moved" and the script to
  // "scripts", which gives "../scripts/s.js".
  EXPECT_EQ(Values("moved/a.html"), (Texts{"b.html", "../pic.gif", "../scripts/s.js"}));
  EXPECT_EQ(Values("moved/b.html"), (Texts{"a.html"}));
  EXPECT_EQ(Read(scratch_ / "site/scripts/s.js"), "var x = 1;");
}

// A moved page that no window shows changes where its links stand and
// nowhere else: its line breaks stay line breaks, its values unquoted.
TEST_F(SiteUpdateDialogTest, AMovedPageKeepsEveryByteButItsRebasedLinks) {
  // The page mixes CRLF with bare LF, has an upper-case attribute and an unquoted value, details
  // that writing the page out afresh could easily change.
  const std::string page =
      "<html><body>\r\n<p>line one<br>line two<br>\nline three</p><img SRC=pic.gif>\n</body></html>";
  WriteSite("c.html", page);
  WriteSite("pic.gif", "GIF89a");
  ReadCache();
  Move("c.html", "moved/c.html");
  SiteUpdateDialog dialog(Request(false, true));
  ASSERT_TRUE(dialog.HasWork());
  EXPECT_TRUE(dialog.RunUpdate());
  // The only difference from the source text is "../" before pic.gif.
  EXPECT_EQ(Read(scratch_ / "site/moved/c.html"),
            "<html><body>\r\n<p>line one<br>line two<br>\nline three</p><img SRC=../pic.gif>\n</body></html>");
}

// The old page is moved before the cache has been read, so the dialog has to start by offering to
// read it.
TEST_F(SiteUpdateDialogTest, AnIncompleteCacheIsReadFirstThenItsLinkingFilesAreListed) {
  WriteSite("index.html", "<html><body><a href=\"old.html\">1</a></body></html>");
  WriteSite("other.html", "<html><body>nothing</body></html>");
  WriteSite("old.html", "<html><body>o</body></html>");
  Move("old.html", "new.html");
  site_->m_UseCache = false;

  SiteUpdateDialog dialog(Request(true, false));
  ASSERT_TRUE(dialog.HasWork()) << "the cache may hold links once read";
  EXPECT_EQ(dialog.GetState(), SiteUpdateDialog::kUpdateCacheFirst);
  static Texts rows;
  rows.clear();
  pl::SetDialogAutomation([](HWND shown) {
    // The first press reads the cache and leaves the dialog open with its list filled; the rows
    // are taken then, and Cancel closes it without an update.
    Press(shown, SiteUpdateDialog::kUpdateButton);
    rows = Rows(shown);
    Press(shown, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // other.html was read as well but has no link to the moved page, so it is not listed.
  EXPECT_EQ(rows, (Texts{"/index.html"}));
  EXPECT_TRUE(manager_->IsComplete());
  EXPECT_EQ(Values("index.html"), (Texts{"old.html"})) << "the user did not go on";
}

// Makes the calls of a silent run in their order: HasWork, CreateShown, UpdateCacheAndList,
// RunUpdate and finally DestroyWindow.
TEST_F(SiteUpdateDialogTest, ASilentRunReadsTheCacheAndUpdatesWithoutAListOrAQuestion) {
  WriteSite("index.html", "<html><body><a href=\"old.html\">1</a></body></html>");
  WriteSite("old.html", "<html><body>o</body></html>");
  Move("old.html", "new.html");
  site_->m_UseCache = false;
  SiteUpdateDialog dialog(Request(false, true));
  ASSERT_TRUE(dialog.HasWork());
  // The state is chosen by the missing prompt, not by the cache, which is still incomplete at this
  // point.
  EXPECT_EQ(dialog.GetState(), SiteUpdateDialog::kNothingToShow);
  ASSERT_TRUE(dialog.CreateShown());
  EXPECT_TRUE(dialog.UpdateCacheAndList());
  // A linking file has been found by now, but the switch to the list state happens only when the
  // user is asked.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog.GetSafeHwnd(), SiteUpdateDialog::kFileList)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog.GetSafeHwnd(), SiteUpdateDialog::kUpdateButton)));
  EXPECT_TRUE(dialog.RunUpdate());
  dialog.DestroyWindow();
  EXPECT_EQ(Values("index.html"), (Texts{"new.html"}));
  // No message box was shown either, neither a question nor a notice.
  EXPECT_TRUE(boxes_->Shown().empty());
}

// Presses Cancel (a posted click) while the first file is being changed.
class CancellingHost : public RecordingHost {
 public:
  // The update asks here whether a page is open in the editor, which makes it a handy moment to
  // press Cancel in mid-work. The null answer sends the change to the file on disk.
  CorvelDoc* FindOpenDocument(const CString&) override {
    // Posted and not sent, so the click waits in the queue until PumpAndCheckCancel dispatches it;
    // pressed keeps it to a single click.
    if (dialog && !pressed) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    pressed = true;
    return nullptr;
  }
  HWND dialog = nullptr;
  bool pressed = false;
};

// A site window busy with an operation of its own.
class BusySiteWindow : public SiteWindowLink {
 public:
  bool SetOperationInProgress(bool) override { return false; }
  void SetStatusText(const CString&) override {}
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return stops > 0; }
  int SiteBarMode() const override { return 1; }
  // Being busy is what makes the dialog's OnCancel pass the stop on to this window.
  bool IsOperationInProgress() const override { return true; }
  // Counted, so that the test can tell one request from none or several.
  void RequestStop() override { ++stops; }
  int stops = 0;
};

// Two pages link to the moved one, and the cancel arrives while the first is being handled. That
// page is finished, the loop then sees the flag, and the second page keeps its old link.
TEST_F(SiteUpdateDialogTest, ACancelStopsTheUpdateAndKeepsWhatWasDone) {
  WriteSite("a.html", "<html><body><a href=\"t.html\">1</a></body></html>");
  WriteSite("b.html", "<html><body><a href=\"t.html\">2</a></body></html>");
  WriteSite("t.html", "<html><body>t</body></html>");
  ReadCache();
  Move("t.html", "u.html");
  SiteUpdateDialog dialog(Request(false, false));
  ASSERT_TRUE(dialog.HasWork());
  ASSERT_TRUE(dialog.CreateShown());
  CancellingHost host;
  host.dialog = dialog.GetSafeHwnd();
  SiteCacheHost* former = SetSiteCacheHost(&host);
  BusySiteWindow window;
  SiteWindowLink* formerWindow = SetSiteWindowLink(&window);
  EXPECT_FALSE(dialog.RunUpdate());
  // The former window and host are put back before the local ones go out of scope.
  SetSiteWindowLink(formerWindow);
  SetSiteCacheHost(former);
  EXPECT_EQ(window.stops, 1) << "the site window's operation is stopped too";
  int changed = 0;
  // Each comparison adds 0 or 1. Which of the two pages comes first is left open; only the total
  // of one is required.
  for (const char* page : {"a.html", "b.html"}) changed += Values(page) == Texts{"u.html"};
  EXPECT_EQ(changed, 1) << "the file done before the stop keeps its new link";
  // 11035 is the dialog's text for a stopped run, a constant private to its source file. RunUpdate
  // writes the text for done first and replaces it after a cancel.
  EXPECT_EQ(dlgtest::TextOf(GetDlgItem(dialog.GetSafeHwnd(), SiteUpdateDialog::kStatus)),
            std::u16string(LookupNumberedString(11035)));
  dialog.DestroyWindow();
}

// Creating the window is enough, because its layout is made in OnInitDialog; no update is run.
TEST_F(SiteUpdateDialogTest, TheProgressBarStandsAboveTheStatusLine) {
  WriteSite("a.html", "<html><body><a href=\"t.html\">1</a></body></html>");
  WriteSite("t.html", "<html><body>t</body></html>");
  ReadCache();
  Move("t.html", "u.html");
  SiteUpdateDialog dialog(Request(false, false));
  ASSERT_TRUE(dialog.HasWork());
  ASSERT_TRUE(dialog.CreateShown());
  RECT progress{};
  RECT status{};
  GetWindowRect(GetDlgItem(dialog.GetSafeHwnd(), SiteUpdateDialog::kProgress), &progress);
  GetWindowRect(GetDlgItem(dialog.GetSafeHwnd(), SiteUpdateDialog::kStatus), &status);
  EXPECT_LT(progress.top, status.top);
  // Comparing the bar's bottom with the line's top rules out an overlap, which comparing the two
  // tops alone would miss.
  EXPECT_LE(progress.bottom, status.top);
  dialog.DestroyWindow();
}

// A page open with unsaved changes has to be changed in its document; writing the file would save
// or lose the user's edits behind their back.
TEST_F(SiteUpdateDialogTest, AnOpenModifiedPageIsChangedInTheEditorAndLeftUnsaved) {
  WriteSite("open.html", "<html><body><a href=\"t.html\">1</a></body></html>");
  WriteSite("t.html", "<html><body>t</body></html>");
  ReadCache();
  TempCorvelDoc open;
  int error = 0;
  ASSERT_TRUE(open.OpenWithErrorCode(Local("open.html"), &error)) << error;
  // Marks the document as having edits that were not saved.
  open.SetModifiedFlag(TRUE);
  struct OpenHost : RecordingHost {
    CorvelDoc* FindOpenDocument(const CString& path) override {
      // Only the one page counts as open, whatever the case of its path; other files would be
      // changed on disk.
      return path.CompareNoCase(openPath) == 0 ? doc : nullptr;
    }
    CString openPath;
    CorvelDoc* doc = nullptr;
  } host;
  host.openPath = Local("open.html");
  host.doc = &open;
  SiteCacheHost* former = SetSiteCacheHost(&host);
  Move("t.html", "u.html");
  SiteUpdateDialog dialog(Request(false, false));
  ASSERT_TRUE(dialog.HasWork());
  EXPECT_TRUE(dialog.RunUpdate());
  // The disk still has the old link, so the new one can only be in the open document, which is
  // checked next.
  EXPECT_EQ(Values("open.html"), (Texts{"t.html"})) << "the file is not saved";
  ::Run* root = open.GetRootRun();
  RunRange all;
  // The range spans the root from inside its start to inside its end, so the markup written out
  // covers the document's content.
  all.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  CString markup;
  ASSERT_TRUE(open.WriteRangeToString(all, markup, 0));
  EXPECT_NE(Utf8(markup).find("href=\"u.html\""), std::string::npos) << Utf8(markup);
  // The host is a local of this test and must not stay installed after it ends.
  SetSiteCacheHost(former);
}

}  // namespace site_update_dialog_test
