/*
 * Puts blocks on the clipboard and reads them back through an attached data object, as UTF-16 and
 * as ANSI text, then tries a format that is absent and a null object.
 */
#include "foundation/strings/data_object_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/clipboard.h"

namespace {

void Put(UINT format, const void* bytes, size_t size) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), bytes, size);
  // The block is unlocked before it is handed over; after SetClipboardData succeeds the clipboard
  // owns it, so it is not freed here.
  GlobalUnlock(block);
  SetClipboardData(format, block);
  CloseClipboard();
}

TEST(GetDataObjectText, CopiesTheFormatsTextOut) {
  // Qt picks its platform plugin when the application object is created, so the variable has to be
  // set first.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  COleDataObject data;
  CString text;
  EXPECT_FALSE(GetDataObjectText(&data, text, CF_UNICODETEXT)) << "not attached";
  ASSERT_TRUE(data.AttachClipboard());

  const char16_t unicode[] = u"caf\u00e9 \u65e5\u672c";
  Put(CF_UNICODETEXT, unicode, sizeof unicode);
  ASSERT_TRUE(GetDataObjectText(&data, text, CF_UNICODETEXT));
  EXPECT_EQ(text, unicode);

  const char ansi[] = "caf\xe9";
  Put(CF_TEXT, ansi, sizeof ansi);
  ASSERT_TRUE(GetDataObjectText(&data, text, CF_TEXT));
  EXPECT_EQ(text, u"caf\u00e9");
  EXPECT_FALSE(GetDataObjectText(&data, text, static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Nothing Here"))));
  EXPECT_FALSE(GetDataObjectText(nullptr, text, CF_TEXT));
}

}  // namespace
