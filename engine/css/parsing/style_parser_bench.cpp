/*
 * Measures parsing, printing and URL search over one large synthetic style sheet, the same text
 * for all three.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/tokens/style_urls.h"

namespace {

std::u16string LargeSheet() {
  const std::u16string block =
      u"/* block */\n"
      u"#header .nav > li a:hover, .menu li.active { color: #06c; background: #fff url(img/bg.gif) repeat-x 0 -10px; "
      u"}\n"
      u"body { font: 12px/1.5 \"Trebuchet MS\", Verdana, sans-serif; margin: 0 auto !important; }\n"
      u"@media print { .noprint { display: none } }\n";
  // The @import goes first because after other rules it would count as misplaced. Whole blocks are
  // then added until the text reaches a million code units, so it may run over by less than one
  // block.
  std::u16string text = u"@import url(\"reset.css\");\n";
  while (text.size() < 1000000) text += block;
  return text;
}

void BM_ParseStyleSheet(benchmark::State& state) {
  const std::u16string text = LargeSheet();
  for (auto _ : state) {
    // Building the stack inside the loop makes copying the text part of the measured time.
    StyleParser::UnderConstructionStack stack(text);
    std::unique_ptr<StyleSheet> sheet;
    StyleParser::ParseStyleSheet(stack, sheet);
    benchmark::DoNotOptimize(sheet.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ParseStyleSheet);

void BM_PrintStyleSheet(benchmark::State& state) {
  StyleParser::UnderConstructionStack stack(LargeSheet());
  std::unique_ptr<StyleSheet> sheet;
  // Parsed once before the loop, so the parse is not timed.
  StyleParser::ParseStyleSheet(stack, sheet);
  for (auto _ : state) {
    CString out;
    sheet->Print(out);
    benchmark::DoNotOptimize(out.GetLength());
  }
}
BENCHMARK(BM_PrintStyleSheet);

void BM_FindStyleURLs(benchmark::State& state) {
  const CString text(LargeSheet());
  for (auto _ : state) {
    int count = 0;
    // The callback captures nothing and counts through the user pointer; it raises the count
    // before testing it, so it answers true each time.
    FindStyleURLs(
        text, [](int, int, const CString&, void* user) { return ++*static_cast<int*>(user) > 0; }, &count);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_FindStyleURLs);

}  // namespace

BENCHMARK_MAIN();
