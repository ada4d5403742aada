// Shared pieces of the layout tests: a recording DC with the deterministic
// test font selected, a text-like item made through the registry, a layouter
// that puts one item per text run on its own line, and a view that records
// the areas it is asked to repaint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/block_layouter.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/runs/run_test_tree.h"
#include "foundation/drawing/dc32.h"
#include "platform/gdi/gdi_debug.h"
#include "platform/gdi/test_font.h"

// A CDC32 over a white memory bitmap with the test font (16 px) selected.
struct TestFontDC {
  DDC dc;
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 400, 400);
  HGDIOBJ oldBitmap;
  HFONT font;
  HGDIOBJ oldFont;
  std::vector<std::string> log;
  TestFontDC() {
    dc.Attach(CreateCompatibleDC(nullptr));
    oldBitmap = ::SelectObject(dc.m_hDC, bitmap);
    LOGFONTW lf{};
    lf.lfHeight = -16;
    std::char_traits<char16_t>::copy(reinterpret_cast<char16_t*>(lf.lfFaceName), gdi::kTestFontFace,
                                     std::char_traits<char16_t>::length(gdi::kTestFontFace) + 1);
    font = CreateFontIndirectW(&lf);
    oldFont = ::SelectObject(dc.m_hDC, font);
    StartRecording(dc.m_hDC, &log);
  }
  ~TestFontDC() {
    StopRecording(dc.m_hDC);
    ::SelectObject(dc.m_hDC, oldFont);
    ::SelectObject(dc.m_hDC, oldBitmap);
    DeleteObject(font);
    dc.DeleteDC();
    DeleteObject(bitmap);
  }
};

// Shows a text run: as wide as the text in the DC's font, one text line high
// per LF-separated line.
class TestTextItem : public ViewItem {
 public:
  TestTextItem(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(kItemText, parent, offset, box, index) {}
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<TestTextItem>(parent, offset, box, index);
  }
  void Layout(BlockLayoutContext* ctx) override {
    CString text;
    run->GetText(text);
    int lines = 1;
    int widest = 0;
    int from = 0;
    const int length = text.GetLength();
    for (int i = 0; i <= length; ++i) {
      if (i < length && text[i] != u'\n') continue;
      SIZE s = ctx->dc->GetTextExtent(static_cast<LPCTSTR>(text) + from, i - from);
      widest = s.cx > widest ? s.cx : widest;
      if (i < length) ++lines;
      from = i + 1;
    }
    TEXTMETRICW tm{};
    ::GetTextMetricsW(ctx->dc->m_hDC, &tm);
    SetRect(
        {ctx->lineRect.left, ctx->lineRect.top, ctx->lineRect.left + widest, ctx->lineRect.top + lines * tm.tmHeight});
    baseline = tm.tmDescent;
    ctx->status = rect.right > ctx->lineRect.right ? kLayoutNoFit : kLayoutFits;
  }
  void Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver*) override {
    RECT r;
    GetAbsoluteRect(&r);
    dc->FillSolidRectLogical(r, RGB(0, 0, 0));
  }
};

// One item per text child of the list's top run, each on its own line; an
// item ends where the next one starts, the last one at the list end.
class OneRunPerLineLayouter : public BlockLayouter {
 public:
  void LayoutBlock(BlockLayoutContext& ctx) override {
    ++calls;
    ViewBlock* block = ctx.block;
    ViewBlockList* list = ctx.list;
    Run* next = block->start.offset == kOffsetBefore && block->start.run == list->start.run
                    ? list->start.run->GetFirstChild()
                    : block->start.run;
    int y = 0;
    int lines = 0;
    while (next && lines < list->linesPerBlock) {
      RunPos at;
      at.Set(next, kOffsetBefore);
      if (at == ctx.endPos) break;
      std::unique_ptr<ViewItem> made =
          ViewItemRegistry::Instance().Make(kItemText, block, POINT{0, y}, ctx.currentBox, -1);
      ViewItem* item = made.release();
      block->AddItem(item);
      item->run = next;
      item->line = lines;
      item->start = at;
      ctx.lineRect = {0, y, list->width, y};
      item->Layout(&ctx);
      Run* after = next->GetNextSibling();
      if (after)
        item->end.Set(after, kOffsetBefore);
      else
        item->end = list->end;
      block->end = item->end;
      block->lastLineSlack = list->width - (item->rect.right - item->rect.left);
      if (item->rect.right > block->overflowRight) block->overflowRight = item->rect.right;
      y = item->rect.bottom;
      ++lines;
      next = after;
    }
    if (!next) block->end = list->end;
    block->bounds.bottom = block->bounds.top + y;
  }
  int calls = 0;
};

class RecordingView : public LayoutViewHost {
 public:
  int GetClientHeight() const override { return clientHeight; }
  int GetClientWidth() const override { return 400; }
  void InvalidateLogicalRect(const RECT& r) override { invalidated.push_back(r); }
  void ForgetList(ViewBlockList* list) override { forgotten.push_back(list); }
  Run* GetPendingFocusRun() const override { return pendingFocusRun; }
  const RunRange* GetSelectionRange() const override { return selection; }
  void TakePendingFocusItem(ViewItem* item) override {
    focusItem = item;
    pendingFocusRun = nullptr;
  }

  int clientHeight = 300;
  Run* pendingFocusRun = nullptr;
  const RunRange* selection = nullptr;
  ViewItem* focusItem = nullptr;
  std::vector<RECT> invalidated;
  std::vector<ViewBlockList*> forgotten;
};

// Registers the test item under the text code for the life of a test, in
// place of the real text item class, which comes back afterwards.
struct TestItemRegistration {
  TestItemRegistration() {
    ViewItemRegistry::Instance().Unregister(kItemText);
    ViewItemRegistry::Instance().Register(kItemText, &TestTextItem::Make);
  }
  ~TestItemRegistration() {
    ViewItemRegistry::Instance().Unregister(kItemText);
    RegisterTextItemClass();
  }
};
