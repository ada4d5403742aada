// Messages through a framework window: 1,000,000 SendMessage calls that the
// window's message map answers (an entry of the base class's map, behind
// the derived map's), and 1,000,000 commands routed to a handler.
#include <benchmark/benchmark.h>

#include "platform/afx/wnd.h"

namespace {

constexpr int kMessages = 1000000;
// Both handlers add to this sum, which gives them a visible effect; a command run adds 150 per
// message.
LONG_PTR received = 0;

class BaseWnd : public CWnd {
 public:
  LRESULT OnPing(WPARAM w, LPARAM) {
    received += static_cast<LONG_PTR>(w);
    return 1;
  }
  DECLARE_MESSAGE_MAP()
};

class DerivedWnd : public BaseWnd {
 public:
  void OnCommandRange(UINT id) { received += id; }
  LRESULT OnOther(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()
};

// The ping entry sits in the base map, so a lookup starting at DerivedWnd passes its three message
// entries and the command range before it chains here.
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_MESSAGE(WM_USER + 1, OnPing)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
ON_MESSAGE(WM_USER + 2, OnOther)
ON_MESSAGE(WM_USER + 3, OnOther)
ON_MESSAGE(WM_USER + 4, OnOther)
ON_COMMAND_RANGE(100, 199, OnCommandRange)
END_MESSAGE_MAP()

DerivedWnd& Window() {
  // Built on the first call and shared by both benchmarks, so creating the window stays outside
  // the timed loops.
  static DerivedWnd* wnd = [] {
    auto* w = new DerivedWnd;
    w->CreateEx(0, nullptr, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    return w;
  }();
  return *wnd;
}

void BM_MessageMapSend(benchmark::State& state) {
  HWND hwnd = Window().m_hWnd;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) benchmark::DoNotOptimize(SendMessageW(hwnd, WM_USER + 1, 1, 0));
  }
  // One iteration is a million sends, so the count is scaled to report a rate per message.
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MessageMapSend)->Unit(benchmark::kMillisecond);

void BM_CommandRouting(benchmark::State& state) {
  HWND hwnd = Window().m_hWnd;
  for (auto _ : state) {
    // Id 150 falls inside the 100 to 199 range; the zero high word and lParam mark a menu command
    // rather than a control's notification.
    for (int i = 0; i < kMessages; ++i) benchmark::DoNotOptimize(SendMessageW(hwnd, WM_COMMAND, 150, 0));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_CommandRouting)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
