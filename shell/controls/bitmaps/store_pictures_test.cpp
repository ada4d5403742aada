// Picture slots over the program's own URL object store: a picture file
// whose data is cut short counts as failed and shows the store's 32 x 32
// broken picture, while the whole file shows itself.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "shell/controls/bitmaps/resource_bitmap.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

// A 64 x 64 picture of noise in the format given, whole and with its last
// third cut off.
void WriteWholeAndCut(const pl::ScratchFolder& folder, const std::string& stem, const char* format) {
  QImage image(64, 64, QImage::Format_RGB32);
  unsigned seed = 11;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, (seed = seed * 1103515245 + 12345) >> 8);
  const std::string whole = folder.Write(stem + "." + format, "");
  ASSERT_TRUE(image.save(QString::fromStdString(whole), format));
  std::ifstream in(whole, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  folder.Write(stem + "-cut." + format, std::string(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3));
}

TEST(StorePictures, ACutPictureFileShowsTheBrokenPictureInASlot) {
  SourceResources resources;
  TestStoreHost host;
  pl::ScratchFolder folder;
  CorvelURLObjectStore store;
  const CString page = FileURL(folder / "page.htm");
  struct Case {
    const char* file;
    bool broken;
  } cases[] = {{"photo.png", false}, {"photo-cut.png", true}, {"photo.jpg", false}, {"photo-cut.jpg", true}};
  WriteWholeAndCut(folder, "photo", "png");
  WriteWholeAndCut(folder, "photo", "jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    StoredURLObject* object = store.ResolveAndGet(page, CString(), pl::FromUtf8(c.file).c_str());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ((object->GetFlags() & kUrlObjectLoadFailed) != 0, c.broken);
    CResourceBitmap slot(object);
    EXPECT_EQ(slot.width, c.broken ? 32 : 64);
    EXPECT_EQ(slot.height, c.broken ? 32 : 64);
    controls_test::Canvas canvas(80, 80, controls_test::kWhite);
    slot.Draw(&canvas.dc, 8, 8, slot.width, slot.height);
    int white = 0;
    for (int y = 8; y < 8 + slot.height; ++y)
      for (int x = 8; x < 8 + slot.width; ++x) white += canvas.At(x, y) == controls_test::kWhite;
    if (c.broken) {
      EXPECT_EQ(canvas.At(8 + 4, 8 + 16), RGB(0, 0, 0));  // the broken picture's frame
      EXPECT_GT(white, 0);                                // drawn over a white ground
    } else {
      EXPECT_LT(white, 8);  // noise all over
    }
    EXPECT_EQ(canvas.At(8 + slot.width + 2, 8), controls_test::kWhite);  // nothing beyond the slot's box
  }
}

}  // namespace
