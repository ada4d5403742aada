// A site file tree of 10 000 rows: sorting by size and by modified time,
// refreshing with the selection kept, and re-opening 500 remembered folders
// (each found by its key, one search from the top per folder).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "siteviews/files/site_file_view.h"

namespace {

// Folders of 19 files each under the root row; every folder is listed
// already, so re-opening measures the search and the expansion alone.
class BenchSiteView : public CSiteFileView {
 public:
  BenchSiteView() : CSiteFileView(100) {}
  // Row 0 is the root "site"; after it comes a folder at i = 1, 21, 41 and so on, with the 19 rows
  // that follow as its files. Row 22 therefore gets the parent key "site\21\", so a folder has to
  // be added before its files.
  void Fill(int rows) {
    DeleteAllItemData();
    Tree()->DeleteItem(-1);
    AddRow(CString(), CString(u"site"), 0, true, 0);
    for (int i = 1; i < rows; ++i) {
      const bool folder = i % 20 == 1;
      if (folder) folderKey_ = CString(u"site\\") + Number(i);
      AddRow(folder ? CString(u"site\\") : folderKey_ + u"\\", Number(i), folder ? 1 : 2, folder, i);
    }
  }
  // The argument is the row count here, not the base's refresh hint. The selection is saved before
  // Fill, because Fill drops the records and rows it is read from.
  void UpdateView(int rows) {
    SaveSelection();
    Fill(rows);
    RestoreExpandedItems();
    RestoreSelection();
  }
  static CString Number(int n) {
    const std::string digits = std::to_string(n);
    return CString(std::u16string(digits.begin(), digits.end()).c_str());
  }

 private:
  void AddRow(const CString& parentKey, const CString& name, int level, bool folder, int i) {
    auto* item = new SiteTreeItem;
    item->name = name;
    item->parentKey = parentKey;
    item->SetIsFolder(folder ? 1 : 0);
    // The multipliers scatter the values so that sorting has real work: row 1 gets size 7919, row
    // 13 gets 102947 % 100000 = 2947. The products are computed as int, and i * 104729 fits up to
    // row 20505.
    item->sizeLow = static_cast<DWORD>((i * 7919) % 100000);
    item->modifiedTime = {static_cast<DWORD>((i * 104729) % 1000003), 30000000};
    InsertItem(item, level, -1, {item->Key()}, false, false);
  }
  CString folderKey_;
};

// Builds the window and the filled tree before the timed loop starts. The view is a child window
// of the frame, so destroying the frame takes the view's window with it.
struct Setup {
  explicit Setup(int rows) {
    gdi::EnsureGuiApplication();
    frame = new CFrameWnd;
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    view = new BenchSiteView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400}, frame, 1);
    view->Fill(rows);
  }
  ~Setup() { frame->DestroyWindow(); }
  CFrameWnd* frame;
  BenchSiteView* view;
};

void BM_SortBySize(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  setup.view->SetSortColumn(setup.view->ColumnIndexes().size);
  for (auto _ : state) setup.view->OnColumnClick();
}

void BM_SortByModified(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  setup.view->SetSortColumn(setup.view->ColumnIndexes().modified);
  for (auto _ : state) setup.view->OnColumnClick();
}

void BM_RefreshKeepingSelection(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Setup setup(rows);
  for (int i = 0; i < rows; i += 10) setup.view->Tree()->SelectItem(i, TRUE);
  // Rebuilding the rows is part of the measured time, along with saving and restoring the 1000
  // selected rows out of 10000.
  for (auto _ : state) setup.view->UpdateView(rows);
}

void BM_ReopenRememberedFolders(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  std::vector<CString> keys{CString(u"site")};
  // Steps by 20 to hit the folder rows that Fill makes: 1, 21, up to 9981, which is 500 folders
  // besides the root.
  for (int i = 1; i < state.range(0); i += 20) keys.push_back(CString(u"site\\") + BenchSiteView::Number(i));
  setup.view->SetExpandedKeys(keys);
  for (auto _ : state) {
    // Folds the tree up again so that the next restore has folders to open; this step is timed
    // too.
    setup.view->Tree()->Expand(-1, FALSE);
    setup.view->RestoreExpandedItems();
  }
}

BENCHMARK(BM_SortBySize)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByModified)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshKeepingSelection)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenRememberedFolders)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
