// Painting image buttons through the shared offscreen buffer makes no heap
// allocation once the buffer exists: a toolbar of them repaints on every
// hover change, and each allocation there is paid fifty times over.
#include <gtest/gtest.h>

#include <QImage>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/button_bitmap_masked_internal.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

#ifdef QUILLORY_ASAN
// The sanitizer's runtime calls these hooks on every allocation it serves.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#else
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
#endif

namespace {

// Allocations made by this thread while counting is on: operator new and
// the C allocator alike (the toolkit's images take their pixels from malloc).
thread_local bool counting = false;
thread_local long long counted = 0;

void Count() {
  if (counting) ++counted;
}

#ifdef QUILLORY_ASAN
void OnAllocation(const volatile void*, size_t) { Count(); }
void OnRelease(const volatile void*) {}
const bool hooked = __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnRelease) != 0;
#endif

long long AllocationsOf(const std::function<void()>& work) {
  counted = 0;
  counting = true;
  work();
  counting = false;
  return counted;
}

}  // namespace

#ifndef QUILLORY_ASAN
extern "C" void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
  Count();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t size) {
  Count();
  return __libc_realloc(p, size);
}
#endif

namespace {

using controls_test::Canvas;
using controls_test::kRed;
using controls_test::kWhite;
using controls_test::PaletteBmp;

constexpr int kButtons = 50;
constexpr int kSide = 24;

void SetTheme(bool on) {
  ThemeBinding binding;
  if (on) binding.isAppThemed = []() -> BOOL { return TRUE; }, binding.allSevenBound = true;
  SetThemeBinding(binding);
}

// Every button drawn for WM_DRAWITEM into its cell of a canvas, the cell's
// corner made the origin as the toolkit's owner drawing does; through the
// buffer as on screen, or painted straight into the canvas.
template <typename Button>
void PaintAll(std::vector<std::unique_ptr<Button>>& buttons, Canvas& canvas, UINT itemState, bool throughBuffer) {
  const RECT cell{0, 0, kSide, kSide};
  for (size_t i = 0; i < buttons.size(); ++i) {
    ::SetViewportOrgEx(canvas.dc.m_hDC, static_cast<int>(i % 10) * kSide, static_cast<int>(i / 10) * kSide, nullptr);
    if (!throughBuffer) {
      // As a new memory DC's: the internal button keys its pictures on it.
      ::SetBkColor(canvas.dc.m_hDC, kWhite);
      buttons[i]->Paint(&canvas.dc, cell, (itemState & ODS_SELECTED) != 0, (itemState & ODS_DISABLED) != 0);
      continue;
    }
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = buttons[i]->m_hWnd;
    item.hDC = canvas.dc.m_hDC;
    item.rcItem = cell;
    item.itemState = itemState;
    buttons[i]->DrawItem(&item);
  }
  ::SetViewportOrgEx(canvas.dc.m_hDC, 0, 0, nullptr);
}

bool SamePixels(Canvas& a, Canvas& b) {
  for (int y = 0; y < 5 * kSide; ++y)
    for (int x = 0; x < 10 * kSide; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// One round per item state: a warm-up paint makes the shared buffer, the
// next paints through it are counted and must match a paint made directly.
template <typename Button>
void ExpectAllocationFreeRounds(std::vector<std::unique_ptr<Button>>& buttons) {
  for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED), static_cast<UINT>(ODS_DISABLED)}) {
    SCOPED_TRACE(testing::Message() << "item state " << state);
    Canvas buffered(10 * kSide, 5 * kSide, kWhite), direct(10 * kSide, 5 * kSide, kWhite);
    PaintAll(buttons, buffered, state, true);
    EXPECT_EQ(AllocationsOf([&] { PaintAll(buttons, buffered, state, true); }), 0);
    PaintAll(buttons, direct, state, false);
    EXPECT_TRUE(SamePixels(buffered, direct));
  }
}

// An earlier test may have left the shared buffer far larger than a button.
// It shrinks only after a long run of small requests, and the one request
// that shrinks it could fall in a counted round.
void FitSharedBufferToAButton() {
  OffscreenBitmap* shared = GetSharedOffscreenBitmap();
  for (int i = 0; i <= OffscreenBitmap::kReallocationLimit; ++i) {
    ASSERT_NE(shared->Ensure(SIZE{kSide, kSide}, 0, 0), nullptr);
    shared->Release();
  }
}

class ButtonPaintAllocations : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
#ifdef QUILLORY_ASAN
    ASSERT_TRUE(hooked);
#endif
    // The count sees what the toolkit allocates, or a zero would prove nothing.
    ASSERT_GT(AllocationsOf([] { QImage probe(8, 8, QImage::Format_RGB32); }), 0);
    SetTheme(GetParam());
    FitSharedBufferToAButton();
  }
  void TearDown() override { SetTheme(false); }
};

TEST_P(ButtonPaintAllocations, MaskedButtonsInEveryStyleAndLook) {
  controls_test::ParentWindow parent;
  controls_test::FakePicture picture({16, 16}, kRed);
  controls_test::FakePicture hot({16, 16}, RGB(0, 0, 255));
  std::vector<std::unique_ptr<CButtonBitmapMasked>> buttons;
  for (int i = 0; i < kButtons; ++i) {
    auto button = std::make_unique<CButtonBitmapMasked>();
    const int x = (i % 10) * kSide, y = (i / 10) * kSide;
    ASSERT_TRUE(button->Create(u"", WS_CHILD | WS_VISIBLE, RECT{x, y, x + kSide, y + kSide}, &parent,
                               5000 + static_cast<UINT>(i)));
    button->SetButtonStyle(i % 8);
    button->SetImages(&picture, nullptr, nullptr, (i / 8) % 2 ? &hot : nullptr);
    // The looks a toolbar shows at once: hot, checked toggles and latches,
    // rounded ends, a set background.
    button->hovering = (i / 8) % 3 == 1;
    button->SetToggle(i % 5 == 1);
    button->SetLatch(i % 5 == 2);
    if (i % 5 == 1 || i % 5 == 2) button->SetCheck(TRUE);
    button->SetRoundedSides(i % 4);
    button->SetStateValue(i % 7 == 3 ? 1 : 0);
    if (i % 6 == 0) button->SetBackgroundColor(RGB(200, 220, 240));
    buttons.push_back(std::move(button));
  }
  ExpectAllocationFreeRounds(buttons);
}

TEST_P(ButtonPaintAllocations, InternalButtonsWithEachBorder) {
  controls_test::ScratchLibrary scratch;
  scratch.Add(300, PaletteBmp(16, 16, [](int x, int) { return x < 8 ? 1 : 0; }));
  scratch.Add(301, PaletteBmp(16, 16, [](int, int y) { return y < 8 ? 3 : 2; }));
  scratch.Load();
  controls_test::ParentWindow parent;
  std::vector<std::unique_ptr<CButtonBitmapMaskedInternal>> buttons;
  for (int i = 0; i < kButtons; ++i) {
    auto button = std::make_unique<CButtonBitmapMaskedInternal>();
    const int x = (i % 10) * kSide, y = (i / 10) * kSide;
    ASSERT_TRUE(button->Create(u"", WS_CHILD | WS_VISIBLE, RECT{x, y, x + kSide, y + kSide}, &parent,
                               6000 + static_cast<UINT>(i)));
    ASSERT_TRUE(button->SetImages(300, i % 2 ? 301 : 0, 0, kWhite));
    button->SetBorderType(i % 3);
    button->SetToggle(i % 4 == 1);
    if (i % 4 == 1) button->SetCheck(TRUE);
    buttons.push_back(std::move(button));
  }
  ExpectAllocationFreeRounds(buttons);
}

INSTANTIATE_TEST_SUITE_P(ThemedAndNot, ButtonPaintAllocations, testing::Bool());

}  // namespace
