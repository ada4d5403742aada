#include "platform/win/clipboard/data_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/clipboard/clipboard.h"

namespace {

// Adds one to the length so that the ending zero becomes part of the bytes.
std::string BytesWithNul(const char* text) { return std::string(text, std::char_traits<char>::length(text) + 1); }

TEST(DataObject, BlocksGoToTheClipboardWholeOrNotAtAll) {
  const UINT custom = RegisterClipboardFormatW(u"Data Object Test");
  const UINT html = RegisterClipboardFormatW(u"HTML Format");
  DataObject data;
  ASSERT_TRUE(data.SetBytes(custom, "old", 3));
  ASSERT_TRUE(data.SetBytes(custom, "<b>x</b>", 8));  // the old block is freed
  const std::u16string text = u"caf\u00E9";
  ASSERT_TRUE(data.SetBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * 2));
  EXPECT_EQ(data.GetBytes(custom), "<b>x</b>");
  EXPECT_EQ(data.Formats().size(), 2u);
  ASSERT_TRUE(data.SetClipboard());

  // Asks for one format that was never set, to show that it is simply absent from the result.
  std::unique_ptr<DataObject> read = DataObject::FromClipboard({custom, CF_UNICODETEXT, html});
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetBytes(custom), "<b>x</b>");
  EXPECT_EQ(read->GetBytes(CF_UNICODETEXT),
            std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2));
  EXPECT_FALSE(read->HasFormat(html));

  // A block the clipboard refuses (HTML Format whose offsets run past the
  // data) leaves the clipboard empty rather than half set.
  DataObject bad;
  bad.SetBytes(custom, "kept?", 5);
  // The text before the zero is 61 bytes long, so an EndHTML of 999 lies past its end.
  const std::string broken = BytesWithNul("StartHTML:0\r\nEndHTML:999\r\nStartFragment:0\r\nEndFragment:1\r\n<p>");
  bad.SetBytes(html, broken.data(), broken.size());
  EXPECT_FALSE(bad.SetClipboard());
  // The clipboard opens and yields an object without the format. Since refusal empties the
  // clipboard, this holds whichever of the two blocks was tried first.
  EXPECT_FALSE(DataObject::FromClipboard({custom})->HasFormat(custom));
}

TEST(DataObject, DelayedFormatsAreRenderedWhenFirstAskedFor) {
  const UINT custom = RegisterClipboardFormatW(u"Data Object Delayed Test");
  DataObject data;
  // Counts calls, so that the checks can tell a fresh rendering from a kept block.
  int renders = 0;
  std::string next;  // empty: the renderer has nothing yet
  data.SetDelayed(custom, [&](UINT format) -> HGLOBAL {
    ++renders;
    if (next.empty() || format != custom) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, next.size());
    std::memcpy(GlobalLock(block), next.data(), next.size());
    GlobalUnlock(block);
    return block;
  });
  EXPECT_TRUE(data.HasFormat(custom));
  EXPECT_EQ(data.Formats(), std::vector<UINT>{custom});
  EXPECT_EQ(renders, 0) << "offering renders nothing";
  EXPECT_EQ(data.GetData(custom), nullptr);
  EXPECT_EQ(renders, 1);
  // The renderer captured this variable by reference, so the next call sees the new text.
  next = "made";
  EXPECT_EQ(data.GetBytes(custom), "made") << "a format not made is asked for again";
  next = "again";
  EXPECT_EQ(data.GetBytes(custom), "made") << "a made block is kept";
  // One call returned null and one made the block; the third read was answered from the kept
  // block.
  EXPECT_EQ(renders, 2);
  ASSERT_TRUE(data.SetBytes(custom, "set", 3));
  data.SetDelayed(custom, [&](UINT) -> HGLOBAL { return nullptr; });
  EXPECT_EQ(data.GetData(custom), nullptr) << "a delayed offer replaces a block";
  data.Clear();
  EXPECT_FALSE(data.HasFormat(custom));
}

// A loop in place of the toolkit's: it picks copying if that is allowed, and nothing for an empty
// object.
DWORD Copies(const DataObject& data, DWORD allowed) {
  return data.Formats().empty() ? DROPEFFECT_NONE : allowed & DROPEFFECT_COPY;
}

TEST(DataObject, DragsRunInTheInstalledLoop) {
  DataObject data;
  // Four bytes: the letter and its ending zero, two bytes each.
  data.SetBytes(CF_UNICODETEXT, u"x", 4);
  EXPECT_EQ(DoDragDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE);
  SetDragLoop(&Copies);
  // Of copy and move, 1 and 2, the loop's mask leaves 1.
  EXPECT_EQ(DoDragDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
  // The loop is process-wide, so it is removed for the tests that follow.
  SetDragLoop(nullptr);
}

}  // namespace
