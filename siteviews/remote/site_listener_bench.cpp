// A broadcast of 1 000 server items added into a local file tree of 10 000
// rows: each finds its key and its parent row by search, and its place by
// stepping over the parent's rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_tree_item.h"
#include "siteviews/remote/site_listener.h"

namespace {

// Each decimal digit is widened to one UTF-16 unit, which is enough because digits are plain
// ASCII.
CString BenchNumber(int n) {
  const std::string digits = std::to_string(n);
  return CString(std::u16string(digits.begin(), digits.end()).c_str());
}

// The server configuration "Shop" under the Servers root, with listed
// folders of 20 files each.
struct ListenerSetup {
  explicit ListenerSetup(int rows) {
    gdi::EnsureGuiApplication();
    frame = new CFrameWnd;
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    view = new CFileView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400}, frame, 1);
    site.m_SiteName = u"Shop";
    // Without this flag the listener would return before any row work, and the timing would
    // measure nothing.
    site.m_ServerConfiguration = true;
    site.m_RemoteAccess.m_RemoteDirectory = u"/";
    Fill(rows);
    listener = std::make_unique<SiteListener>();
  }
  ~ListenerSetup() {
    // The listener goes first, so it hears nothing while the windows are being taken down.
    listener.reset();
    frame->DestroyWindow();
  }
  void Fill(int rows) {
    // The item data is released while the rows that lead to it still exist.
    view->DeleteAllItemData();
    view->Tree()->DeleteItem(-1);
    const CString servers = FileBrowserRootKey(kServersMarker);
    AddRow(servers, CString(), 0, true);
    AddRow(servers, site.m_SiteName, 1, true);
    const CString server = CString(kFileBrowserPrefix) + kServerMarker + site.m_SiteName + u"\\";
    for (int i = 2; i < rows; ++i) {
      // Rows 2, 23, 44 and so on are folders, and the 20 rows after each are its files.
      if (i % 21 == 2) folder = u"f" + BenchNumber(i);
      if (i % 21 == 2)
        AddRow(server, folder, 2, true);
      else
        AddRow(server + folder + u"\\", BenchNumber(i), 3, false);
    }
  }
  void AddRow(const CString& parentKey, const CString& name, int level, bool isFolder) {
    auto* item = new SiteTreeItem;
    item->name = name;
    item->parentKey = parentKey;
    item->SetIsFolder(isFolder ? 1 : 0);
    const int row = view->InsertItem(item, level, -1, {}, isFolder, false);
    // Lookups go by the key cell, so a row without this text could not be found as a parent.
    view->SetCellText(row, view->ColumnIndexes().key, item->Key());
  }

  CFrameWnd* frame;
  CFileView* view;
  CSiteInfo site;
  CString folder;
  std::unique_ptr<SiteListener> listener;
};

void BM_ServerItemsAddedIntoLocalRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  ListenerSetup setup(rows);
  for (auto _ : state) {
    state.PauseTiming();
    // The rows are rebuilt outside the timing, so each round starts without the items added by the
    // last one.
    setup.Fill(rows);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      TransferManager manager(&setup.site);
      // With 10000 rows there are 476 folders to cycle through; the last is 2 + 21 * 475 = 9977,
      // which exists. The row count must be at least 21, or the divisor would be zero.
      const CString folder = u"f" + BenchNumber(2 + 21 * (i % (rows / 21)));
      const CString name = u"new" + BenchNumber(i) + u".html";
      manager.SetText1(name);
      manager.SetText4(u"/" + folder + u"/" + name);
      manager.SetText9(folder + u"/");
      // A nonzero value asks for a row; with 0 the listener would stop after the duplicate search.
      manager.data[0] = 1;
      manager.Notify(kTransferPutSucceeded);
    }
  }
}

BENCHMARK(BM_ServerItemsAddedIntoLocalRows)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
