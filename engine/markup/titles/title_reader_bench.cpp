// The title of a 5 MB page: the reader stops at the end of the title, so
// its time does not grow with the page; the tokenizer's run over the whole
// page is measured beside it for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/markup/titles/title_parse_context.h"
#include "engine/model/documents/parser_source.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr size_t kBenchPageBytes = 5 * 1024 * 1024;

const CString& BenchPage() {
  static const CString page = [] {
    std::string text = "<html><head><title>Harbour Street &amp; Sons</title></head><body>\n";
    while (text.size() < kBenchPageBytes) text += "<p>Fresh loaves, <b>every</b> morning &amp; afternoon.</p>\n";
    text += "</body></html>\n";
    return CString(pl::FromUtf8(text));
  }();
  return page;
}

void BM_TitleOfALargePage(benchmark::State& state) {
  const CString& page = BenchPage();
  for (auto _ : state) {
    ParserSource source;
    source.SetText(page.GetString(), page.GetLength());
    EntityEncoder encoder(nullptr, 1252);
    benchmark::DoNotOptimize(TitleParseContext(&encoder).GetTitleFromSource(source, 1252));
  }
}
BENCHMARK(BM_TitleOfALargePage)->Unit(benchmark::kMicrosecond);

// Every event of the page accepted: what reading without stopping costs.
class WholePageContext : public IHTMLParserContext {
 public:
  explicit WholePageContext(ParserSource& source) : IHTMLParserContext(nullptr), source_(source) {
    SetTextHandler(&WholePageContext::Read, this);
  }

 private:
  static bool Read(void* owner, char16_t& ch) { return static_cast<WholePageContext*>(owner)->source_.Next(ch); }
  ParserSource& source_;
};

void BM_TokenizingTheWholePage(benchmark::State& state) {
  const CString& page = BenchPage();
  for (auto _ : state) {
    ParserSource source;
    source.SetText(page.GetString(), page.GetLength());
    WholePageContext context(source);
    MarkupTokenizer tokenizer(&context, 0);
    benchmark::DoNotOptimize(tokenizer.Run());
  }
}
BENCHMARK(BM_TokenizingTheWholePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
