#include "platform/win/input/cursor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <string>

#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"

namespace {

LPCWSTR Id(ULONG_PTR number) { return reinterpret_cast<LPCWSTR>(number); }

// A 32x32 cursor file with its hot spot: an icon file whose type is 2 and
// whose entry holds the hot spot where an icon keeps planes and depth.
std::string CursorFile(int hotX, int hotY) {
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  picture.setPixel(hotX, hotY, qRgba(0, 0, 0, 255));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "ICO");
  std::string bytes = buffer.data().toStdString();
  bytes[2] = 2;
  bytes[10] = static_cast<char>(hotX);
  bytes[11] = 0;
  bytes[12] = static_cast<char>(hotY);
  bytes[13] = 0;
  return bytes;
}

// A program without the toolkit's application (the headless driver) may
// still load and set standard cursors: the run in a process of its own
// must end normally instead of aborting in the toolkit.
TEST(StandardCursorDeathTest, LoadsAndSetsWithoutTheToolkitsApplication) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
        const bool loaded = beam != nullptr && StandardCursorShape(beam) == OCR_IBEAM;
        SetCursor(beam);
        std::exit(loaded && GetCursor() == beam ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ResourceCursor, ComesFromTheLibrarysScriptsWithItsHotSpotAndIsShared) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  pl::ScratchFolder scratch;
  scratch.Write("lib/cursors/hand.cur", CursorFile(5, 7));
  scratch.Write("lib/cursors.rc", "9903 CURSOR \"cursors\\\\hand.cur\"\nmove CURSOR \"missing.cur\"\n");
  HINSTANCE library = pl::LoadResourceLibrary(pl::FromNative(scratch / "lib").c_str());
  ASSERT_NE(library, nullptr);

  HCURSOR hand = LoadCursorW(library, Id(9903));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(LoadCursorW(library, Id(9903)), hand) << "loaded once";
  EXPECT_TRUE(DestroyCursor(hand));
  SetCursor(hand);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(5, 7));
  EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().size(), QSize(32, 32));
  SetCursor(nullptr);

  EXPECT_EQ(LoadCursorW(library, Id(9904)), nullptr);
  EXPECT_EQ(LoadCursorW(library, u"move"), nullptr) << "its file is missing";
  EXPECT_EQ(LoadCursorW(nullptr, Id(9903)), nullptr) << "not a standard cursor";
}

}  // namespace
