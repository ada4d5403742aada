// Filling a report list view and sorting it through a callback, the way the
// site file lists and the transfer logs use it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/commctrl/list_view.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_automation.h"

namespace {

// The columns go in before any rows, so that the sub-item texts set by Fill have a column to
// appear in. The caller destroys the list.
HWND MakeList(HWND owner) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 400, 300, owner,
                              nullptr, nullptr, nullptr);
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(u"Column");
    column.cx = 100;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

void Fill(HWND list, int count) {
  for (int i = 0; i < count; ++i) {
    std::u16string name = u"page-" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u".htm";
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = name.data();
    // 7919 shares no factor with 1000 or 10000, so the data are the numbers 0 to count - 1
    // shuffled without ties: for 1000 rows, 0, 919, 838 and so on.
    item.lParam = (i * 7919) % count;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW size{};
    size.iSubItem = 1;
    size.pszText = const_cast<LPWSTR>(u"12 KB");
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&size));
  }
}

// Comparing rather than subtracting avoids squeezing a wide LPARAM difference into an int. The
// third argument is the wParam sent with LVM_SORTITEMS.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM descending) {
  const int order = a < b ? -1 : (a > b ? 1 : 0);
  return descending ? -order : order;
}

HWND Owner() {
  static HWND owner = [] {
    // Qt reads the platform name when the application object is created, so this must come before
    // EnsureGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    InitCommonControls();
    return CreateWindowExW(0, WC_LISTVIEWW, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }();
  return owner;
}

void BM_ListViewFill(benchmark::State& state) {
  HWND owner = Owner();
  // Creating and destroying the list are timed together with the filling.
  for (auto _ : state) {
    HWND list = MakeList(owner);
    Fill(list, static_cast<int>(state.range(0)));
    DestroyWindow(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListViewFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListViewSortByCallback(benchmark::State& state) {
  HWND list = MakeList(Owner());
  Fill(list, static_cast<int>(state.range(0)));
  LPARAM descending = 0;
  for (auto _ : state) {
    SendMessageW(list, LVM_SORTITEMS, static_cast<WPARAM>(descending), reinterpret_cast<LPARAM>(&ByData));
    // Flipping the direction makes each later pass reverse the order instead of sorting an already
    // sorted list.
    descending ^= 1;
  }
  DestroyWindow(list);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListViewSortByCallback)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
