#include "platform/gdi/font_database_warm_up.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>
#include <optional>
#include <string>

#include "platform/gdi/font_test_support.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"

namespace {

SIZE MeasuredWith(const char16_t* face) {
  HFONT font = MakeFont(face, -16);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, font);
  const std::u16string text = u"The quick brown fox jumps over the lazy dog";
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, before);
  DeleteDC(dc);
  DeleteObject(font);
  return size;
}

// Text measured on the GUI thread while the warm-up sets the database up
// measures as it does once the warm-up has ended, and the families the
// warm-up listed are the GUI thread's.
TEST(FontDatabaseWarmUp, TextMeasuredWhileItRunsMeasuresAsAfterIt) {
  gdi::EnsureGuiApplication();
  std::optional<gdi::FontDatabaseWarmUp> warmUp;
  warmUp.emplace();
  const SIZE during = MeasuredWith(u"Arial");
  warmUp.reset();
  const SIZE after = MeasuredWith(u"Arial");
  EXPECT_GT(after.cx, 0);
  EXPECT_EQ(during.cx, after.cx);
  EXPECT_EQ(during.cy, after.cy);
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
}

}  // namespace
