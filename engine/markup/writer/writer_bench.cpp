// Throughput of the markup writer on the run tree of a 5 MB page of everyday
// markup, built as the parser leaves it (names as written, attribute forms
// and raw values, entity runs, blank runs). Reports MB/s of the written page
// (one byte a character, as the page is nearly all ASCII), writing through
// HTMLOutput into a string stream as a save does, and through the generator
// into a string, and alone with the text dropped.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/markup/writer/html_generator.h"
#include "engine/markup/writer/html_output.h"
#include "engine/markup/writer/markup_test_runs.h"
#include "foundation/files/corvel_stream.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/parser_context.h"

namespace {

constexpr size_t kPageCharacters = 5 * 1024 * 1024;

class Page {
 public:
  Page() {
    top_ = runs_.Top();
    ::Run* body = runs_.Element(top_, TAG_BODY, u"body");
    Read(body, ATTR_BGCOLOR, u" bgcolor=\"", u"#FFFFFF");
    Read(body, ATTR_LEFTMARGIN, u" leftmargin=", u"0");
    size_t size = 0;
    for (unsigned n = 1; size < kPageCharacters; ++n) size += AddRow(body, n);
    runs_.Text(body, u"\n", TEXT_BLANK);
  }
  ::Run* Top() const { return top_; }

 private:
  static void Read(::Run* run, int attr, std::u16string_view form, std::u16string_view raw) {
    MarkupTestRuns::ReadAttribute(run, attr, form, raw, raw);
  }
  ::Run* Blank(::Run* parent, std::u16string_view text) { return runs_.Text(parent, text, TEXT_BLANK); }

  // One product row; answers about how many characters it writes.
  size_t AddRow(::Run* body, unsigned n) {
    const std::u16string id = pl::FromUtf8(std::to_string(n));
    runs_.Directive(body, kDirectiveDeclaration, u"-- product row " + id + u" --");
    Blank(body, u"\n");
    ::Run* table = runs_.Element(body, TAG_TABLE, u"table");
    Read(table, ATTR_WIDTH, u" width=\"", u"100%");
    Read(table, ATTR_BORDER, u" border=\"", u"0");
    Read(table, ATTR_CELLSPACING, u" cellspacing=\"", u"0");
    Read(table, ATTR_CELLPADDING, u" cellpadding=\"", u"4");
    Read(table, ATTR_CLASS, u" class=", u"grid");
    Blank(table, u"\n  ");
    ::Run* tr = runs_.Element(table, TAG_TR, u"tr");
    Read(tr, ATTR_BGCOLOR, u" bgcolor=\"", u"#EEEEEE");
    ::Run* td = runs_.Element(tr, TAG_TD, u"td");
    Read(td, ATTR_WIDTH, u" width=\"", u"20%");
    Read(td, ATTR_VALIGN, u" valign=", u"top");
    Read(td, ATTR_NOWRAP, u" nowrap", u"");
    ::Run* a = runs_.Element(td, TAG_A, u"a");
    Read(a, ATTR_HREF, u" href=\"", u"product.php?id=" + id + u"&amp;cat=7");
    Read(a, ATTR_TITLE, u" title=\"", u"Item " + id);
    runs_.Text(a, u"Item");
    runs_.Entity(a, u"\u00A0", u"&nbsp;");
    runs_.Text(a, id);
    Blank(tr, u"\n  ");
    ::Run* price = runs_.Element(tr, TAG_TD, u"td");
    Read(price, ATTR_CLASS, u" class=\"", u"price");
    runs_.Entity(price, u"\u20AC", u"&euro;");
    runs_.Text(price, u"129.50 ");
    runs_.Entity(price, u"\u2013", u"&ndash;");
    runs_.Text(price, u" ");
    runs_.Text(runs_.Element(price, TAG_B, u"b"), u"save 20%");
    Blank(tr, u"\n  ");
    ::Run* cell = runs_.Element(tr, TAG_TD, u"td");
    ::Run* img = runs_.EmptyTag(cell, TAG_IMG, u"img");
    Read(img, ATTR_SRC, u" src=\"", u"img/p/" + id + u".jpg");
    Read(img, ATTR_WIDTH, u" width=", u"120");
    Read(img, ATTR_HEIGHT, u" height=", u"90");
    Read(img, ATTR_ALT, u" alt=\"", u"Photo of item " + id);
    Read(img, ATTR_BORDER, u" border=", u"0");
    Blank(table, u"\n");
    Blank(body, u"\n");
    ::Run* p = runs_.Element(body, TAG_P, u"p");
    runs_.Text(p,
               u"Fresh every morning, baked with stone-ground flour from the mill up the valley. Order before noon "
               u"for delivery the same day; prices include tax.");
    Blank(body, u"\n");
    return 600 + 4 * id.size();
  }

  MarkupTestRuns runs_;
  ::Run* top_;
};

const Page& ThePage() {
  static const Page page;
  return page;
}

void BM_HTMLOutputWritesPage(benchmark::State& state) {
  const Page& page = ThePage();
  EntityEncoder encoder(nullptr, 65001);
  HTMLOutput output(nullptr, nullptr, &encoder, nullptr);
  RunRange all;
  all.Set(page.Top(), kOffsetInsideStart, page.Top(), kOffsetInsideEnd, 2);
  size_t written = 0;
  for (auto _ : state) {
    // A save reserves the largest length written before, plus 1024.
    CString text;
    CorvelStreamCString stream(65001, static_cast<int>(written) + 1024);
    stream.Attach(&text);
    output.Write(all, &stream);
    stream.Detach();
    written = text.GetLength();
    benchmark::DoNotOptimize(text.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
  state.counters["page_chars"] = static_cast<double>(written);
}
BENCHMARK(BM_HTMLOutputWritesPage)->Unit(benchmark::kMillisecond);

void BM_GeneratorWritesPage(benchmark::State& state) {
  const Page& page = ThePage();
  EntityEncoder encoder(nullptr, 65001);
  HTMLGenerator generator(nullptr, nullptr, &encoder, nullptr, 3338);
  RunRange all;
  all.Set(page.Top(), kOffsetInsideStart, page.Top(), kOffsetInsideEnd, 2);
  size_t written = 0;
  for (auto _ : state) {
    CString text;
    generator.GenerateToString(text, all);
    written = text.GetLength();
    benchmark::DoNotOptimize(text.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_GeneratorWritesPage)->Unit(benchmark::kMillisecond);

// The writer alone: the text is handed on in pieces and dropped, as the
// size measure and the offset queries do.
void BM_WriterWalksPage(benchmark::State& state) {
  class Count final : public IMarkupWriteSink {
   public:
    bool Take(std::u16string_view text) override {
      characters += text.size();
      return true;
    }
    size_t characters = 0;
  };
  const Page& page = ThePage();
  EntityEncoder encoder(nullptr, 65001);
  MarkupWriteSettings settings;
  settings.encoder = &encoder;
  RunRange all;
  all.Set(page.Top(), kOffsetInsideStart, page.Top(), kOffsetInsideEnd, 2);
  size_t written = 0;
  for (auto _ : state) {
    Count count;
    MarkupWriter writer(settings);
    writer.SetSink(&count);
    writer.WriteRange(all);
    writer.Finish();
    written = count.characters;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_WriterWalksPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
