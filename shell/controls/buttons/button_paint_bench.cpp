// Painting 50 image buttons, counting the heap allocations one round makes
// once the shared offscreen buffer exists: through the buffer as the buttons
// draw on screen, and straight into a DC (the buttons' own drawing alone).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {
// This is atomic because the replaced operator new serves the whole program and can run on any
// thread. The total also takes in set-up work, so only the difference between two readings means
// anything.
std::atomic<long long> allocations{0};
}  // namespace

// Replaces the global operator new, so it counts what the buttons and the libraries get through
// new, but not direct calls to malloc. A size of 0 becomes 1 because malloc(0) may return null,
// which here must mean only that memory ran out.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array counts once.
void* operator new[](std::size_t size) { return operator new(size); }
// Memory from the operator new above comes from malloc, so every form of delete has to hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void PaintFiftyButtons(benchmark::State& state, bool throughBuffer) {
  controls_test::ParentWindow parent;
  controls_test::FakePicture picture({16, 16}, controls_test::kRed);
  std::vector<std::unique_ptr<CButtonBitmapMasked>> buttons;
  for (int i = 0; i < 50; ++i) {
    auto button = std::make_unique<CButtonBitmapMasked>();
    // Ten buttons to a row at a pitch of 24: button 13 has its corner at (72, 24).
    const int x = (i % 10) * 24, y = (i / 10) * 24;
    button->Create(u"", WS_CHILD | WS_VISIBLE, RECT{x, y, x + 22, y + 22}, &parent, 5000 + static_cast<UINT>(i));
    button->SetButtonStyle(i % 8);
    button->SetImages(&picture, nullptr, nullptr, nullptr);
    buttons.push_back(std::move(button));
  }
  // One cell is enough: each button draws at the origin, over the one before it.
  controls_test::Canvas canvas(24, 24, controls_test::kWhite);
  auto paintAll = [&] {
    for (auto& button : buttons) {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_BUTTON;
      item.hwndItem = button->m_hWnd;
      item.hDC = canvas.dc.m_hDC;
      item.rcItem = RECT{0, 0, 22, 22};
      if (throughBuffer)
        button->DrawItem(&item);
      else
        button->Paint(&canvas.dc, item.rcItem, FALSE, FALSE);
    }
  };
  paintAll();  // makes the shared buffer
  // Overwritten in each round, so the counter reports the last round, not a sum or an average.
  long long perRound = 0;
  for (auto _ : state) {
    const long long before = allocations.load();
    paintAll();
    perRound = allocations.load() - before;
  }
  state.counters["allocations per round"] = static_cast<double>(perRound);
}

void BM_PaintFiftyButtonsThroughBuffer(benchmark::State& state) { PaintFiftyButtons(state, true); }
void BM_PaintFiftyButtonsDirectly(benchmark::State& state) { PaintFiftyButtons(state, false); }

BENCHMARK(BM_PaintFiftyButtonsThroughBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFiftyButtonsDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
