// A page closed must give every piece back to the program's pools, and a page
// opened again must be built from what the last one left (freed runs, the
// pools' reserves) without taking a single fresh block.
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/program_run_factory.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/memory/pool_block_source.h"
#include "foundation/memory/program_heaps.h"

namespace {

long LiveBytes(const NamedHeap& heap) {
  long live = 0;
  for (const HeapBlock* block = heap.FirstBlock(); block; block = block->next)
    live += (block->upper - block->lower) - block->freeBytes;
  return live;
}

int LiveValues(const ValuePool& pool) {
  int live = 0;
  for (int index = 0; index < pool.UsedCount(); ++index) live += pool.RefCountOf((pool.PoolNumber() << 22) + index) > 0;
  return live;
}

int FreeRuns() {
  int count = 0;
  for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) count += ProgramRunFactory().FreeCount(kind);
  return count;
}

struct PoolCounts {
  long runBytes, textBytes, attrBytes, tagItemBytes;
  int freeRuns, markupValues, secondValues, internalValues, sourceBlocks;

  static PoolCounts Now() {
    return {LiveBytes(ProgramRunFactory().Heap()),
            LiveBytes(RunTextHeap()),
            LiveBytes(RunAttrHeap()),
            LiveBytes(TagItemHeap()),
            FreeRuns(),
            LiveValues(MarkupValuePool()),
            LiveValues(SecondValuePool()),
            LiveValues(InternalValuePool()),
            GetPoolBlockSourceState().blocksInUse};
  }
};

void ExpectSame(const PoolCounts& before, const PoolCounts& after) {
  EXPECT_EQ(after.runBytes, before.runBytes);
  EXPECT_EQ(after.textBytes, before.textBytes);
  EXPECT_EQ(after.attrBytes, before.attrBytes);
  EXPECT_EQ(after.tagItemBytes, before.tagItemBytes);
  EXPECT_EQ(after.freeRuns, before.freeRuns);
  EXPECT_EQ(after.markupValues, before.markupValues);
  EXPECT_EQ(after.secondValues, before.secondValues);
  EXPECT_EQ(after.internalValues, before.internalValues);
  EXPECT_EQ(after.sourceBlocks, before.sourceBlocks);
}

// Enough of every kind of piece to fill several blocks of each pool: texts,
// distinct attribute values, tables, comments, entities and scripts.
std::string LargePage() {
  std::string page = "<!DOCTYPE html>\n<html><head><title>pools</title>\n<style>p { margin: 0 }</style></head><body>\n";
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    page += "<div id=\"d" + n + "\" class=\"c" + std::to_string(i % 50) + "\"><p title=\"t" + n + "\">Paragraph " + n +
            " with <b>bold</b> &amp; <a href=\"page" + n +
            ".html\">a link</a></p>\n"
            "<!-- note " +
            n + " --><table border=1><tr><td width=\"" + n + "\">cell</td></tr></table></div>\n";
  }
  page += "<script>var x = 1;</script></body></html>\n";
  return page;
}

TEST(CorvelDocPoolReuse, ClosingGivesEveryPieceBackAndReopeningTakesNoFreshBlock) {
  DocumentTestServices services;
  ScratchFolder scratch("corvel_doc_pool_reuse");
  const CString path = scratch.Write("large.html", LargePage());

  // The first open grows the pools and the value tables to the page's size;
  // only freed runs and the value tables' entries are kept after it.
  // A small page first makes the program-wide tag rules, which stay.
  {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch.Write("small.html", "<p>x</p>")));
  }
  const PoolCounts start = PoolCounts::Now();
  PoolCounts opened;
  {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    opened = PoolCounts::Now();
  }
  const PoolCounts closed = PoolCounts::Now();
  // Measured against the open page, not the start: pages of earlier tests
  // may have left enough free runs for this one.
  ASSERT_GT(closed.freeRuns, opened.freeRuns + 20000);
  EXPECT_EQ(closed.textBytes, start.textBytes);
  EXPECT_EQ(closed.tagItemBytes, start.tagItemBytes);
  EXPECT_EQ(closed.markupValues, start.markupValues);
  EXPECT_EQ(closed.secondValues, start.secondValues);
  EXPECT_EQ(closed.internalValues, start.internalValues);

  for (int round = 0; round < 2; ++round) {
    {
      CorvelDoc doc;
      ASSERT_TRUE(doc.OnOpenDocument(path));
      const PoolCounts open = PoolCounts::Now();
      EXPECT_EQ(open.sourceBlocks, closed.sourceBlocks) << "round " << round;
      // Runs of kinds this page has none of, left by other pages, stay free.
      EXPECT_LT(open.freeRuns, start.freeRuns + closed.freeRuns / 100);
      EXPECT_GT(open.textBytes, closed.textBytes);
      EXPECT_GT(open.markupValues, closed.markupValues + 3000);
    }
    SCOPED_TRACE(round);
    ExpectSame(closed, PoolCounts::Now());
  }
}

}  // namespace
