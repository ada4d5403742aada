// Tree-list views with 10 000 and 100 000 items: filling, sorting by a
// column, finding an item by path, and saving and restoring a selection of
// a tenth of the items around a refill.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "shell/controls/trees/tree_list_view.h"

namespace {

// Folders of 100 files each, one level below the root.
class BenchView : public CTreeListView {
 public:
  void Fill(int items) {
    // Records are looked up through their items, so their data goes first, while the items still
    // exist.
    DeleteAllItemData();
    Tree()->DeleteItem(-1);
    for (int i = 0; i < items; ++i) {
      auto* record = new TreeItemRecord;
      // One item in 101 is a folder: item 0, then files 1 to 100, then folder 101.
      const bool folder = i % 101 == 0;
      record->folder = folder;
      // The numbers fall as items are added: with 10000 items, item 0 is "folder 10000" and item 1
      // is "file 9999".
      record->name = (std::u16string(folder ? u"folder " : u"file ") + Number(items - i)).c_str();
      InsertItem(record, folder ? 0 : 1, -1, {}, false, false);
    }
  }
  // Widening char by char is enough because std::to_string yields only ASCII characters for an
  // int.
  static std::u16string Number(int n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
  }
};

struct Setup {
  Setup() {
    gdi::EnsureGuiApplication();
    frame = new CFrameWnd;
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 400});
    view = new BenchView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame, 1);
  }
  // Destroying the frame's window also destroys the view's, which is its child.
  ~Setup() { frame->DestroyWindow(); }
  CFrameWnd* frame;
  BenchView* view;
};

void BM_Fill(benchmark::State& state) {
  Setup setup;
  // From the second pass on, the time includes emptying the tree of the previous fill.
  for (auto _ : state) setup.view->Fill(static_cast<int>(state.range(0)));
}

void BM_SortByName(benchmark::State& state) {
  Setup setup;
  setup.view->Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // SetSortColumn also resets the direction to ascending, so each click starts from the same
    // sort state.
    setup.view->SetSortColumn(0);
    setup.view->OnColumnClick();  // the sort column again: reversed each time
  }
}

void BM_FindItemByPath(benchmark::State& state) {
  Setup setup;
  setup.view->Fill(static_cast<int>(state.range(0)));
  const CString last = (std::u16string(u"FILE ") + BenchView::Number(1)).c_str();
  for (auto _ : state) benchmark::DoNotOptimize(setup.view->FindItemByPath(last, 0, 1));
}

void BM_SaveAndRestoreSelection(benchmark::State& state) {
  Setup setup;
  const int items = static_cast<int>(state.range(0));
  setup.view->Fill(items);
  for (int i = 0; i < items; i += 10) setup.view->Tree()->SelectItem(i, TRUE);
  for (auto _ : state) {
    setup.view->SaveSelection();
    // Clearing the selection between the two calls makes RestoreSelection rebuild it from what was
    // saved, and leaves the same selection for the next pass.
    setup.view->Tree()->SelectItem(-1, FALSE);
    setup.view->RestoreSelection();
  }
}

BENCHMARK(BM_Fill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindItemByPath)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndRestoreSelection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
