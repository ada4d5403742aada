// Message throughput: 1,000,000 messages per iteration through SendMessage,
// and through PostMessage followed by PeekMessage and DispatchMessage.
#include <benchmark/benchmark.h>

#include "platform/win/windows/window.h"

namespace {

// Keep this a multiple of kBatch: BM_PostAndDispatch posts whole batches, and both benchmarks
// report exactly this many items per iteration.
constexpr int kMessages = 1000000;
constexpr UINT kPing = WM_USER + 1;

LONG_PTR received = 0;

LRESULT CALLBACK Counter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPing) {
    // The benchmarks pass 1 in wParam, so the sum counts deliveries.
    received += static_cast<LONG_PTR>(wParam);
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CounterWindow() {
  // The initialiser runs on the first call only, so both benchmarks share one window. It belongs
  // to the thread that made that call; sends from the same thread are direct procedure calls.
  static HWND hwnd = [] {
    WNDCLASSW wc = {0, &Counter, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"BenchCounter"};
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"BenchCounter", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }();
  return hwnd;
}

void BM_SendMessage(benchmark::State& state) {
  HWND hwnd = CounterWindow();
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) benchmark::DoNotOptimize(SendMessageW(hwnd, kPing, 1, 0));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_SendMessage)->Unit(benchmark::kMillisecond);

// Posted in batches the size of a busy queue, then drained.
void BM_PostAndDispatch(benchmark::State& state) {
  HWND hwnd = CounterWindow();
  // 1000 batches of 1000 make up the 1,000,000 messages, and draining after each keeps the backlog
  // near one batch.
  constexpr int kBatch = 1000;
  for (auto _ : state) {
    for (int sent = 0; sent < kMessages; sent += kBatch) {
      for (int i = 0; i < kBatch; ++i) PostMessageW(hwnd, kPing, 1, 0);
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PostAndDispatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
