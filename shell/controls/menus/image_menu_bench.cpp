// Painting an image menu of 40 items with pictures, every one selected,
// grayed or plain in turn, counting the heap allocations one round makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/gdi/gui_runtime.h"
#include "shell/controls/menus/image_menu.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Counts each call before allocating. A size of 0 asks for one byte, because malloc(0) may return
// null, which would be taken for a failure.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the form above, so an array is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kBenchItems = 40;

void BM_PaintFortyImageMenuItems(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  // Lives on the stack and is declared before the menu, so it outlasts the records that point to
  // it.
  controls_test::FakePicture picture({16, 16}, controls_test::kRed);
  CImageMenu menu;
  menu.CreatePopupMenu();
  for (int i = 0; i < kBenchItems; ++i) {
    // The remainder of i by 3 picks the state: item 0 is plain, 1 grayed, 2 selected when drawn.
    // The empty path keeps MeasureAll from loading a picture over the fake one.
    menu.AppendMenu(MF_STRING | (i % 3 == 1 ? MF_GRAYED : 0), 1000 + static_cast<UINT>(i), u"An object to insert",
                    CString());
    menu.items.back()->picture = &picture;
    picture.AddRef();
  }
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  // Finds the row height and the picture column that DrawItem needs.
  menu.MeasureItem(&measure);
  controls_test::Canvas canvas(200, static_cast<int>(measure.itemHeight), controls_test::kWhite);
  auto paintAll = [&] {
    for (int i = 0; i < kBenchItems; ++i) {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_MENU;
      item.itemID = 1000 + static_cast<UINT>(i);
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = (i % 3 == 1 ? ODS_GRAYED : 0) | (i % 3 == 2 ? ODS_SELECTED : 0);
      item.hDC = canvas.dc.m_hDC;
      item.rcItem = RECT{0, 0, 200, static_cast<int>(measure.itemHeight)};
      item.itemData = reinterpret_cast<ULONG_PTR>(menu.items[static_cast<size_t>(i)]);
      menu.DrawItem(&item);
    }
  };
  // One round outside the count takes the allocations made only at first use.
  paintAll();
  long long perRound = 0;
  for (auto _ : state) {
    const long long before = allocations.load();
    paintAll();
    perRound = allocations.load() - before;
  }
  state.counters["allocations per round"] = static_cast<double>(perRound);
  // Cleared so that the records' destructors do not call Release on the stack picture.
  for (CImageMenu::Data* item : menu.items) item->picture = nullptr;
}

BENCHMARK(BM_PaintFortyImageMenuItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
