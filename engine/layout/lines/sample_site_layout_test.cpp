// Every page of the sample site lays out at a narrow, a usual and a very
// wide width: the layout reaches the end of the page, every line starts
// below the one before, and every item lies inside its page's height.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/markup/parser/html_parser_test_support.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"

namespace {

TEST(SampleSiteLayout, EveryPageLaysOutAtThreeWidths) {
  EncodingServices services;
  int pages = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(pl::SourceDir() + "/samples/site")) {
    const std::string extension = entry.path().extension().string();
    // The comparison is case-sensitive, so a file ending in .HTML is passed over and not counted.
    if (extension != ".html" && extension != ".php" && extension != ".asp" && extension != ".dwt" &&
        extension != ".lbi")
      continue;
    ++pages;
    const CString path(pl::FromUtf8(entry.path().string()));
    TLFile file(path, CFile::modeRead | CFile::shareDenyWrite, -1);
    TLFileWrapper wrapper(&file);
    ParsedPage parsed;
    ASSERT_EQ(parsed.ParseFile(&wrapper), 0) << entry.path();
    ::Run* body = FindBodyElement(parsed.Root());
    ::Run* top = body ? body : parsed.Root();
    // The parsed tree serves all three widths, while resolver, layouter and list are made anew, so
    // no line positions carry over from one width to the next.
    for (int width : {200, 800, 3000}) {
      PageStyleResolver resolver(nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000);
      LineLayouter layouter;
      TestFontDC dc;
      // Declared after the resolver, layouter and DC whose addresses it is given, the list is
      // destroyed before them.
      ViewBlockList list{POINT{0, 0}};
      LayoutParams p;
      p.width = width;
      p.viewHeight = 600;
      p.resolver = &resolver;
      // With a BODY the range takes in the element itself, edge to edge; without one it covers
      // just what the root holds.
      if (body) {
        p.start.Set(top, kOffsetBefore);
        p.end.Set(top, kOffsetAfter);
      } else {
        p.start.Set(top, kOffsetInsideStart);
        p.end.Set(top, kOffsetInsideEnd);
      }
      list.SetBlockLayouter(&layouter);
      list.SetLayoutParams(p);
      ASSERT_NO_THROW(list.LayoutAll(&dc.dc)) << entry.path() << " at " << width;
      ASSERT_TRUE(list.complete) << entry.path() << " at " << width;
      int items = 0;
      int lastTop = -1;
      int lastLine = -1;
      for (ViewBlock* block : list.blocks) {
        for (ViewItem* item : block->items) {
          ++items;
          RECT r;
          item->GetAbsoluteRect(&r);
          EXPECT_LE(r.left, r.right) << entry.path();
          EXPECT_LE(r.bottom, list.height) << entry.path() << " at " << width;
          // Items out of the flow may stand higher than text before them, so they are held to the
          // bounds above but not to the order of lines.
          if (item->placement != kPlacementInFlow) continue;
          // Within one line of the first block tops may differ: after an item at 40, one at 36 on
          // the same line goes unchecked. The maximum stays 40, so the next line must start at 40
          // or lower down the page; an equal top passes.
          if (item->line != lastLine || block != list.blocks.front()) {
            EXPECT_GE(r.top, lastTop) << entry.path();
          }
          lastTop = std::max(lastTop, static_cast<int>(r.top));
          lastLine = item->line;
        }
      }
      EXPECT_GT(items, 0) << entry.path();
      list.view = nullptr;
    }
  }
  // Without this floor, a folder holding no matching page would pass with nothing laid out.
  EXPECT_GE(pages, 18);
}

}  // namespace
