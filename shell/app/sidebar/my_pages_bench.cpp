// My Pages rebuilt over three sites holding 500 local drafts between them
// and 200 drafts sent to the user: once with the sites' draft lists read
// again from their folders and notes, once with the lists the file states
// keep between rebuilds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/selection/selection_manager.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/app/sidebar/sidebar_services.h"
#include "shell/controls/panels/testing/window_selection.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSites = 3;
constexpr int kDrafts = 500;
constexpr int kSentDrafts = 200;

// Ignores navigation and always reports browsing, so each rebuild ends by selecting the browser
// row and does not search the tree for an address.
class BrowsingWorkspace : public FrameWorkspace {
 public:
  void GoToURL(const CString&, int, int, int) override {}
  int CurrentState() const override { return kWorkspaceBrowse; }
};

// The collecting lambda captures nothing, so the drafts it hands out live here.
std::vector<SentDraftRow> g_sent;

struct MyPagesBench {
  MyPagesBench() {
    // Qt reads the platform plugin's name when the application object is created, so this must
    // come first; offscreen lets the benchmark run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    BindBuiltInNotesLibrary();
    // Offline the tree leaves the sent drafts out, and the row count would fall short by 200.
    SetWorkingOnline(true);
    // Pages count as editable by their document type.
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->extensions.AddTail(CString(u"htm"));
    GetDocumentTypes().Add(html);
    for (int s = 0; s < kSites; ++s) AddSite(s);
    g_sent.clear();
    for (int i = 0; i < kSentDrafts; ++i) {
      const std::string page = "http://site" + std::to_string(i % kSites) + ".test/sent" + std::to_string(i) + ".htm";
      // Draft 4 goes to site 1 with time 1700000004. Sites are interleaved and times ascend, so
      // each rebuild has real sorting to do to get them by site and newest first.
      g_sent.push_back({i % kSites, 1700000000 + i, CString(pl::FromUtf8(page)), u"Sent page",
                        CString(pl::FromUtf8("users/bo/notifyWIP." + std::to_string(i) + ".qsi"))});
    }
    GetSidebarServices().collectSentDrafts = [](std::vector<SentDraftRow>& out) { out = g_sent; };
    frame->Create(nullptr, u"window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 500});
    RegisterWorkspaceManager(frame->m_hWnd, &workspace);
    sidebar.Create(nullptr, u"Sidebar", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 480}, frame, 31);
    panel_test::WindowSelection selection(frame->m_hWnd);
    sidebar.SelectionChanged(kSelectionWindowChanged, &selection);
    PumpUntilIdle();
  }
  ~MyPagesBench() {
    // The child window goes before its frame. The frame object is gone once its window is
    // destroyed, so its handle is used for unregistering first.
    sidebar.DestroyWindow();
    UnregisterWorkspaceManager(frame->m_hWnd);
    frame->DestroyWindow();
    GetSidebarServices() = SidebarServices();
    CSites::Get().RemoveAll();
    GetDocumentTypes().Clear();
    ClearPageListCache();
    fs::remove_all(root);
  }

  // A site of local drafts: each page with its lock marker and its note.
  void AddSite(int index) {
    const fs::path local = root / ("local" + std::to_string(index));
    const fs::path remote = root / ("remote" + std::to_string(index));
    fs::create_directories(local);
    fs::create_directories(remote);
    const std::string web = "http://site" + std::to_string(index) + ".test/";
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = CString(pl::FromUtf8("Bench " + std::to_string(index)));
    site->m_RootURL = CString(pl::FromUtf8(web));
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site->m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote.string())) + u"\\";
    site->m_UserAlias = u"Ann";
    site->hasSharedSettings = true;
    site->editableFolders = {CString(u"/")};
    CSites::Get().AddSite(std::move(site));
    // Pages are dealt out in turn: site 0 gets 0, 3, ... 498, site 1 gets 1, 4, ... 499 and site 2
    // gets 2, 5, ... 497. That is 167 + 167 + 166 = 500.
    for (int i = index; i < kDrafts; i += kSites) {
      const std::string name = "page" + std::to_string(i) + ".htm";
      // The stream is a temporary, so the file is closed and complete at the end of the statement.
      std::ofstream(local / name) << "<html><head><title>Page " << i << "</title></head><body>draft</body></html>";
      std::ofstream(local / (name + ".LCK"));
      SetFileDesignNote(CString(pl::FromUtf8(web + name)), CString(note_keys::kCurrentState), CString(u"draft"));
    }
  }

  // The process id keeps the folders of runs going on at the same time apart.
  fs::path root = fs::temp_directory_path() / ("quillory-my-pages-bench-" + std::to_string(::getpid()));
  BrowsingWorkspace workspace;
  CFrameWnd* frame = new CFrameWnd;  // deletes itself with its window
  CZSidebarBrowser sidebar;
};

// Guards the measurement: the tree must hold 1 browser row, 500 drafts and 200 sent drafts, 701 in
// all. A shorter tree would give a fast but meaningless time, so the benchmark reports an error
// instead.
bool HasEveryRow(MyPagesBench& bench, benchmark::State& state) {
  const int expected = 1 + kDrafts + kSentDrafts;
  if (bench.sidebar.Tree().RowCount() == expected) return true;
  state.SkipWithError(("rows: " + std::to_string(bench.sidebar.Tree().RowCount())).c_str());
  return false;
}

void BM_MyPagesWithDraftListsReadAgain(benchmark::State& state) {
  MyPagesBench bench;
  for (auto _ : state) {
    // Clearing is inside the timed loop, so its own cost counts too; without it only the first
    // round would read the folders and notes.
    ClearPageListCache();
    bench.sidebar.Refresh();
  }
  HasEveryRow(bench, state);
}
BENCHMARK(BM_MyPagesWithDraftListsReadAgain)->Unit(benchmark::kMillisecond);

void BM_MyPagesWithDraftListsKept(benchmark::State& state) {
  MyPagesBench bench;
  // This untimed rebuild fills the kept lists, so that the loop times only rebuilds that find them
  // ready.
  bench.sidebar.Refresh();
  for (auto _ : state) bench.sidebar.Refresh();
  HasEveryRow(bench, state);
}
BENCHMARK(BM_MyPagesWithDraftListsKept)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
