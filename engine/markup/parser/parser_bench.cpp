// Throughput of the markup parser building a run tree from a 5 MB page,
// beside libxml2's HTML parser building its document tree (htmlReadMemory)
// from the same page. Both report MB/s of the page's UTF-8 size; the parser
// reads the page as UTF-16, as the program holds it. Freeing the trees is
// not timed. After the runs the ratio is printed.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "engine/markup/parser/html_parser_context.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr size_t kPageBytes = 5 * 1024 * 1024;

class Sequence {
 public:
  unsigned Next(unsigned n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>(state_ >> 33) % n;
  }

 private:
  std::uint64_t state_ = 1999;
};

// A shop page as sites were written: implied end tags in lists, tables and
// paragraphs, upper- and lower-case tags, unquoted attributes, entities,
// comments, scripts, server blocks and template regions.
std::string MakePage() {
  Sequence random;
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<title>Shop &amp; stock</title>\n"
      "<style type=\"text/css\">\n<!--\nbody { margin: 0 } td.price { color: #c00 }\n-->\n</style>\n"
      "</head>\n<body bgcolor=#FFFFFF>\n<!-- InstanceBeginEditable name=\"content\" -->\n";
  for (unsigned n = 1; page.size() < kPageBytes; ++n) {
    const std::string id = std::to_string(n);
    page += "<h2>Item " + id + "</h2>\n<p>Fresh from the oven &ndash; <b>only <i>today</i></b> at &euro;" +
            std::to_string(random.Next(90)) + ".50\n<p class=note>Ask for Ren&eacute;e &amp; Co.\n";
    page += "<TABLE WIDTH=\"100%\" BORDER=0 CELLPADDING=4><TR BGCOLOR=\"#EEEEEE\">\n<TD WIDTH=120><IMG SRC=\"img/" +
            id + ".jpg\" WIDTH=120 HEIGHT=90 ALT=\"Item " + id + "\"><TD VALIGN=top><A HREF=\"item.php?id=" + id +
            "&amp;c=" + std::to_string(random.Next(30)) + "\">Details</A><BR>\n<TR><TD COLSPAN=2>&nbsp;</TABLE>\n";
    switch (random.Next(5)) {
      case 0: page += "<ul>\n<li>Small<li>Medium\n<li>Large &amp; family size\n</ul>\n"; break;
      case 1:
        page += "<script type=\"text/javascript\">\nif (n < 10 && ok) document.write(\"<img src='x" + id +
                ".gif'></a>\");\n</script>\n";
        break;
      case 2:
        page +=
            "<form action=\"/cart\" method=post><select name=qty><option>1<option selected>2<option>3</select>"
            "<input type=hidden name=item value=" +
            id + "><input type=submit value=\"Add\"></form>\n";
        break;
      case 3: page += "<p>In stock: <%= stock(" + id + ") %> &mdash; <?php echo $ships; ?> days</p>\n"; break;
      default: page += "<dl><dt>Flour<dd>Stone-ground<dt>Water<dd>Spring</dl>\n"; break;
    }
  }
  page += "<!-- InstanceEndEditable -->\n</body>\n</html>\n";
  return page;
}

const std::string& PageUtf8() {
  static const std::string page = MakePage();
  return page;
}

const std::u16string& PageUtf16() {
  static const std::u16string page = pl::FromUtf8(PageUtf8());
  return page;
}

void BM_HTMLParserContextRunTree(benchmark::State& state) {
  const std::u16string& page = PageUtf16();
  RunFactory factory(65536);
  EntityEncoder encoder(nullptr, 65001);
  Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  for (auto _ : state) {
    HTMLParserContext context(nullptr, nullptr, &encoder, &factory);
    if (context.ParseString(page.data(), static_cast<int>(page.size()), root, kParseMarkup, 0, 1) != 0) {
      state.SkipWithError("parse failed");
    }
    state.PauseTiming();
    factory.FreeChildren(root);
    state.ResumeTiming();
  }
  factory.Free(root);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PageUtf8().size()));
}

void BM_LibXml2HtmlReadMemory(benchmark::State& state) {
  const std::string& page = PageUtf8();
  for (auto _ : state) {
    htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) state.SkipWithError("libxml2 failed");
    state.PauseTiming();
    xmlFreeDoc(doc);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

BENCHMARK(BM_HTMLParserContextRunTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2HtmlReadMemory)->Unit(benchmark::kMillisecond);

// Prints the parser's speed as a multiple of libxml2's after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) bytesPerSecond_[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double parser = bytesPerSecond_["BM_HTMLParserContextRunTree"];
    const double baseline = bytesPerSecond_["BM_LibXml2HtmlReadMemory"];
    std::printf("page: %zu bytes UTF-8\n", PageUtf8().size());
    if (parser > 0) std::printf("run tree: %.1f MB/s\n", parser / 1e6);
    if (baseline > 0) std::printf("libxml2 htmlReadMemory tree: %.1f MB/s\n", baseline / 1e6);
    if (parser > 0 && baseline > 0) std::printf("run tree / libxml2 tree: %.2f\n", parser / baseline);
  }

 private:
  std::map<std::string, double> bytesPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  xmlCleanupParser();
  return 0;
}
