// Computed styles for every run of a page of about 1 MB of markup under a
// sheet of 2,000 rules; reports the time per run and the cache hit rate.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/matching/style_tree_walk.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"

namespace {

constexpr int kRules = 2000;
constexpr int kClasses = 400;

std::u16string Number(int n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string Sheet() {
  std::u16string css;
  for (int i = 0; i < kRules; ++i) {
    // With 400 a multiple of 10, a class number always meets the same kind of rule. Rules 2 and
    // 402 both read "div.s2 h2", so each such selector comes five times in the sheet.
    const std::u16string n = Number(i % kClasses);
    switch (i % 10) {
      // The sum runs from 100 to 999, so the color always has the three digits of the short form.
      case 0: css += u".c" + n + u" { color: #" + Number(100 + i % 900) + u"; }\n"; break;
      case 1: css += u".section .c" + n + u" { margin: 1px 2px; }\n"; break;
      case 2: css += u"div.s" + n + u" h2 { font: bold 14px/1.2 Verdana, sans-serif; }\n"; break;
      // The id uses i itself. The page has sections 0 to 999, so the rules from 1003 on match
      // nothing and measure the cost of a miss.
      case 3: css += u"#sec" + Number(i) + u" p { text-indent: 2em; }\n"; break;
      case 4: css += u"ul.list li.item a.c" + n + u" { text-decoration: none; }\n"; break;
      case 5: css += u"td.cell span.c" + n + u" { background: #eee url(b" + n + u".png) no-repeat; }\n"; break;
      case 6: css += u"table.grid > tr > td.c" + n + u" { border: 1px solid #ccc; }\n"; break;
      case 7: css += u"p.text b.c" + n + u", p.text i.c" + n + u" { font-weight: bold; }\n"; break;
      case 8: css += u"a.c" + n + u":link { color: blue; } \n"; break;
      default: css += u".note.c" + n + u" { padding: 0 4px; border-bottom: 1px dotted red; }\n"; break;
    }
  }
  return css + u"body { font-family: Arial; font-size: 10pt } h2 { margin: 0 } p { line-height: 1.4 }\n";
}

// One section writes about 1 KB of markup.
void AddSection(StyleTestPage& page, Run* body, int index) {
  // The 1000 sections share 400 class names: c5 is found in sections 5, 405 and 805.
  const std::u16string cls = u"c" + Number(index % kClasses);
  const std::u16string section = u"section s" + Number(index % kClasses);
  const std::u16string id = u"sec" + Number(index);
  Run* div = page.Element(body, TAG_DIV, {{ATTR_CLASS, section.c_str()}, {ATTR_ID, id.c_str()}});
  page.Text(page.Element(div, TAG_H2, {{ATTR_CLASS, u"title"}}), u"A heading for this part of the page");
  Run* p = page.Element(div, TAG_P, {{ATTR_CLASS, (u"text " + cls).c_str()}});
  page.Text(p, u"Some running text of the paragraph that goes on for a while to fill the line, and then ");
  page.Text(page.Element(p, TAG_A, {{ATTR_HREF, u"page.htm"}, {ATTR_CLASS, cls.c_str()}}), u"a link");
  page.Text(p, u" and more text with ");
  page.Text(page.Element(p, TAG_B, {{ATTR_CLASS, cls.c_str()}}), u"bold words");
  page.Text(p, u" and a ");
  page.Text(page.Element(p, TAG_SPAN, {{ATTR_CLASS, (u"note " + cls).c_str()}}), u"side note");
  page.Text(p, u" before the end of the paragraph.");
  Run* list = page.Element(div, TAG_UL, {{ATTR_CLASS, u"list"}});
  for (int i = 0; i < 3; ++i) {
    Run* item = page.Element(list, TAG_LI, {{ATTR_CLASS, u"item"}});
    page.Text(page.Element(item, TAG_A, {{ATTR_HREF, u"item.htm"}, {ATTR_CLASS, cls.c_str()}}), u"List item");
  }
  Run* table = page.Element(div, TAG_TABLE, {{ATTR_CLASS, u"grid"}});
  for (int row = 0; row < 2; ++row) {
    // The row goes directly under the table, as the rule "table.grid > tr > td" needs; a table
    // body between them would keep it from matching.
    Run* tr = page.Element(table, TAG_TR);
    for (int column = 0; column < 3; ++column) {
      Run* td = page.Element(tr, TAG_TD, {{ATTR_CLASS, (u"cell " + cls).c_str()}});
      page.Text(page.Element(td, TAG_SPAN, {{ATTR_CLASS, cls.c_str()}}), u"cell text");
    }
  }
}

// The size of one run's own markup, without its children, since the caller visits those by
// themselves.
long long WrittenSize(const Run& run) {
  if (run.IsText()) return run.AsText()->length;
  if (!run.IsTagged()) return 0;
  const std::u16string_view name = TagIdToName(run.tag);
  // The name counts twice, and the 5 are the brackets and the slash: "<a></a>" is 2 * 1 + 5 = 7.
  long long size = 2 * static_cast<long long>(name.size()) + 5;
  const AttrEntry* cursor = run.attrs.entries;
  int id = 0;
  int value = 0;
  while (AttrList::NextEntry(cursor, &id, &value)) {
    // The 4 are a space, the equals sign and two quotes, so class="c5" with its space counts 4 + 5
    // + 2 = 11.
    size += 4 + std::u16string_view(AttrIdToName(id)).size() +
            std::u16string_view(AttrList::GetStringValue(&run.attrs, id, u"")).size();
  }
  return size;
}

// The page is built once and counted once; the benchmarks then only query its styles, so runs and
// markupBytes stay right as long as nobody changes the tree.
struct BenchPage {
  StyleTestPage page;
  int runs = 0;
  long long markupBytes = 0;  // the page written out, tags and attributes included

  BenchPage() {
    Run* html = page.Element(nullptr, TAG_HTML);
    page.Style(page.Element(html, TAG_HEAD), Sheet());
    Run* body = page.Element(html, TAG_BODY);
    for (int i = 0; i < 1000; ++i) AddSection(page, body, i);
    // Counted after the last section is added, through the same walk that StyleEveryRun uses, so
    // runs equals the number of queries in one pass.
    ForEachRunInSubtree(page.Root(), [this](Run* run) {
      ++runs;
      markupBytes += WrittenSize(*run);
      return true;
    });
  }
  void StyleEveryRun() {
    ForEachRunInSubtree(page.Root(), [this](Run* run) {
      // The result is handed to DoNotOptimize so that the compiler cannot drop the query as
      // unused.
      benchmark::DoNotOptimize(page.Table().GetComputedStyle(run, kStyleLayout).Get());
      return true;
    });
  }
};

BenchPage& Page() {
  // Built on the first call, which both benchmarks make before their timed loop. The page and its
  // style cache are shared, so each benchmark must bring the cache into the state it wants.
  static BenchPage page;
  return page;
}

void Report(benchmark::State& state, const StyleLookupStats& stats, const BenchPage& bench) {
  state.counters["runs"] = bench.runs;
  state.counters["markup_bytes"] = static_cast<double>(bench.markupBytes);
  // The rate is queries per second, and inverting it gives seconds per run. For example, 10 passes
  // over 45,000 runs in 0.9 s make 450,000 queries and 2 microseconds each.
  state.counters["time_per_run"] = benchmark::Counter(static_cast<double>(state.iterations()) * bench.runs,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Without queries the rate is 0 instead of a division by zero; the cast keeps the division from
  // rounding down to whole numbers.
  state.counters["cache_hit_rate"] = stats.queries ? static_cast<double>(stats.cacheHits) / stats.queries : 0;
  state.counters["shared_rate"] =
      stats.computed + stats.shared ? static_cast<double>(stats.shared) / (stats.computed + stats.shared) : 0;
}

// Every style computed afresh: the sheets found and indexed again, then one
// query per run in document order, as a first layout does.
void BM_StyleEveryRunCold(benchmark::State& state) {
  BenchPage& bench = Page();
  StyleLookupTable& table = bench.page.Table();
  table.ResetStats();
  for (auto _ : state) {
    // Done in every pass, or those after the first would find their styles in the cache. Its cost
    // is part of the time measured.
    table.InvalidateStyles();
    bench.StyleEveryRun();
  }
  Report(state, table.GetStats(), bench);
}
BENCHMARK(BM_StyleEveryRunCold)->Unit(benchmark::kMillisecond);

// The same queries again with the styles cached, as a relayout does.
void BM_StyleEveryRunCached(benchmark::State& state) {
  BenchPage& bench = Page();
  StyleLookupTable& table = bench.page.Table();
  // This untimed pass fills the cache whichever benchmark ran before. The statistics are reset
  // after it, so that its misses do not lower the hit rate.
  bench.StyleEveryRun();
  table.ResetStats();
  for (auto _ : state) bench.StyleEveryRun();
  Report(state, table.GetStats(), bench);
}
BENCHMARK(BM_StyleEveryRunCached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
