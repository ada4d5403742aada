// Laying out a 1 MB page at 800 pixels on the test font, beside parsing the
// same page into its run tree. Both report MB/s of the page's UTF-8 size;
// after the runs the layout time is printed as a multiple of the parse time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/markup/parser/html_parser_context.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"

namespace {

constexpr size_t kPageBytes = 1024 * 1024;

// A linear congruential generator with a fixed start value, so each process draws the same numbers
// and builds the same page, which keeps timings comparable. The shift drops the low bits, which
// repeat with short periods when the modulus is a power of two. A call needs a non-zero n and
// returns 0 to n - 1.
class Sequence {
 public:
  unsigned Next(unsigned n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>(state_ >> 33) % n;
  }

 private:
  std::uint64_t state_ = 2024;
};

// A news page: headings, paragraphs of running text with inline markup and
// entities, line breaks, lists, preformatted blocks, scripts and comments.
std::string MakePage() {
  // The draws below use Next(20) as the index, so a word added or removed here has to change that
  // 20 in both places.
  static const char* const kWords[] = {"bread", "flour", "oven",  "morning", "crust",    "butter", "rye",
                                       "sour",  "dough", "baker", "fresh",   "village",  "market", "salt",
                                       "honey", "seed",  "loaf",  "winter",  "festival", "order"};
  Sequence random;
  std::string page = "<html><head><title>News</title></head><body>\n";
  // The size is tested only between stories, so the page ends with a whole story and runs somewhat
  // past kPageBytes.
  for (unsigned n = 1; page.size() < kPageBytes; ++n) {
    page += "<h2>Story " + std::to_string(n) + "</h2>\n";
    for (int p = 0; p < 3; ++p) {
      page += random.Next(4) == 0 ? "<p align=justify>" : "<p>";
      // Gives 40 to 99 words. All draws share one state, so an extra or reordered draw changes the
      // rest of the page and makes earlier timings incomparable.
      const unsigned words = 40 + random.Next(60);
      for (unsigned w = 0; w < words; ++w) {
        const char* word = kWords[random.Next(20)];
        // Four of the twelve values add markup, entities or a hyphenated pair; the other eight
        // leave a plain word.
        switch (random.Next(12)) {
          case 0: page += std::string("<b>") + word + "</b> "; break;
          case 1: page += std::string("<a href=\"/n/") + std::to_string(n) + "\">" + word + "</a> "; break;
          case 2: page += std::string(word) + "&nbsp;&amp; "; break;
          case 3: page += std::string(word) + "-" + kWords[random.Next(20)] + " "; break;
          default: page += std::string(word) + " "; break;
        }
      }
      page += "</p>\n";
    }
    switch (random.Next(4)) {
      case 0: page += "<ul><li>Rye<li>Spelt<li>Wheat &amp; seeds</ul>\n"; break;
      case 1: page += "<pre>\tweight\t500 g\n\tflour\t300 g\n</pre>\n"; break;
      case 2: page += "<!-- edited --><script>var n = " + std::to_string(n) + ";</script>\n"; break;
      default: page += "Opening hours<br>7.00 &ndash; 18.00<br>\n"; break;
    }
  }
  page += "</body></html>\n";
  return page;
}

// Built on the first call and then kept. The benchmarks fetch the UTF-16 page before their loops,
// so neither the generation nor the conversion is timed.
const std::string& PageUtf8() {
  static const std::string page = MakePage();
  return page;
}

const std::u16string& PageUtf16() {
  static const std::u16string page = pl::FromUtf8(PageUtf8());
  return page;
}

::Run* FindBody(::Run* run) {
  // Searches depth first and returns a BODY before looking inside it. The run passed in is not
  // tested itself, only what lies below it.
  for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->kind == RUN_ELEMENT && child->tag == TAG_BODY) return child;
    if (child->IsContainer())
      if (::Run* found = FindBody(child)) return found;
  }
  return nullptr;
}

void BM_ParsePage(benchmark::State& state) {
  const std::u16string& page = PageUtf16();
  RunFactory factory(65536);
  EntityEncoder encoder(nullptr, 65001);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  for (auto _ : state) {
    HTMLParserContext context(nullptr, nullptr, &encoder, &factory);
    if (context.ParseString(page.data(), static_cast<int>(page.size()), root, kParseMarkup, 0, 1) != 0)
      state.SkipWithError("parse failed");
    state.PauseTiming();
    // The root is reused, so it is emptied before the next pass parses into it. The pause keeps
    // the freeing of the old tree out of the parse time.
    factory.FreeChildren(root);
    state.ResumeTiming();
  }
  factory.Free(root);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PageUtf8().size()));
}

void BM_LayoutPageAt800(benchmark::State& state) {
  const std::u16string& page = PageUtf16();
  RunFactory factory(65536);
  EntityEncoder encoder(nullptr, 65001);
  ::Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  HTMLParserContext context(nullptr, nullptr, &encoder, &factory);
  context.ParseString(page.data(), static_cast<int>(page.size()), root, kParseMarkup, 0, 1);
  ::Run* body = FindBody(root);
  // An error set before the loop makes it run zero passes, so the null body never reaches the
  // start and end positions below.
  if (!body) state.SkipWithError("no BODY");
  TestFontDC dc;
  int items = 0;
  int height = 0;
  for (auto _ : state) {
    // The tree is parsed once, outside the timing, while resolver, layouter and list are new in
    // each pass, so no pass finds the blocks of the one before.
    PageStyleResolver resolver(nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000);
    LineLayouter layouter;
    auto list = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayoutParams p;
    p.width = 800;
    p.viewHeight = 600;
    p.resolver = &resolver;
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    list->SetBlockLayouter(&layouter);
    list->SetLayoutParams(p);
    list->LayoutAll(&dc.dc);
    state.PauseTiming();
    // Assigned rather than summed over passes, so the counters show the result of a single layout.
    items = 0;
    for (ViewBlock* block : list->blocks) items += block->ItemCount();
    height = list->height;
    // Destroyed while the clock is paused, and before the layouter and resolver it points to go
    // out of scope.
    list.reset();
    state.ResumeTiming();
  }
  factory.Free(root);
  state.counters["items"] = items;
  state.counters["height_px"] = height;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PageUtf8().size()));
}

// RatioReporter looks both benchmarks up by these exact names and prints their times as ms, so a
// rename or another unit has to be carried over there.
BENCHMARK(BM_ParsePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPageAt800)->Unit(benchmark::kMillisecond);

// Inside this class Run is the benchmark library's result type, not the page's run. Times are
// collected as results arrive and compared in Finalize, once both are known: a parse of 50 ms and
// a layout of 125 ms print 2.50.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A benchmark that did not run, for instance because of a filter, reads as 0 here; the tests
    // below then leave out its line and the ratio, which also avoids dividing by zero.
    const double parse = times_["BM_ParsePage"];
    const double layout = times_["BM_LayoutPageAt800"];
    std::printf("page: %zu bytes UTF-8\n", PageUtf8().size());
    if (parse > 0) std::printf("parse: %.1f ms\n", parse);
    if (layout > 0) std::printf("layout at 800 px: %.1f ms\n", layout);
    if (parse > 0 && layout > 0) std::printf("layout / parse: %.2f\n", layout / parse);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  gdi::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
