// Throughput of the markup tokenizer on a 5 MB page of everyday markup,
// beside libxml2's HTML SAX parser on the same page. Both report MB/s of the
// page's UTF-8 size; the tokenizer reads the page as UTF-16, as the program
// holds it. After the runs the ratio is printed.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/utf.h"

namespace {

// A lower bound: MakePage adds whole rows until it is reached and then the closing tags, so the
// page comes out a little longer. RatioReporter prints the true size.
constexpr size_t kPageBytes = 5 * 1024 * 1024;

// A fixed pseudo-random sequence, so every run reads the same page.
class Sequence {
 public:
  // One step of a linear congruential generator, wrapping modulo 2^64. The low bits of such a
  // sequence repeat after short periods, so the answer is made from the upper 31. n must not be 0;
  // answers run from 0 to n - 1.
  unsigned Next(unsigned n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>(state_ >> 33) % n;
  }

 private:
  std::uint64_t state_ = 2024;
};

const char* const kHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
    "<title>Catalogue &amp; prices</title>\r\n"
    "<link rel=\"stylesheet\" href=\"css/site.css\" type=\"text/css\">\r\n"
    "<style type=\"text/css\">\r\n<!--\r\nbody { font: 12px Verdana, Arial, sans-serif; margin: 0 }\r\n"
    ".price { color: #c00; font-weight: bold }\r\ntd > a:hover { text-decoration: underline }\r\n-->\r\n</style>\r\n"
    "<script type=\"text/javascript\">\r\n<!--\r\nfunction MM_swapImage() {\r\n"
    "  var i, j = 0, x, a = MM_swapImage.arguments;\r\n"
    "  for (i = 0; i < (a.length - 2); i += 3) if ((x = MM_findObj(a[i])) != null) { x.src = a[i + 2]; }\r\n"
    "}\r\n//-->\r\n</script>\r\n</head>\r\n"
    "<body bgcolor=\"#FFFFFF\" leftmargin=0 topmargin=0 onLoad=\"MM_preloadImages('img/nav_on.gif')\">\r\n";

// Each row draws four numbers from the sequence. One draw more or less shifts those of all later
// rows, which changes the page and makes timings incomparable with earlier ones.
std::string MakePage() {
  Sequence random;
  std::string page = kHead;
  for (unsigned n = 1; page.size() < kPageBytes; ++n) {
    const std::string id = std::to_string(n);
    const std::string category = std::to_string(random.Next(40));
    page += "<!-- product row " + id + " -->\r\n";
    page += "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"4\" class=grid>\r\n";
    page += "  <tr bgcolor=\"#EEEEEE\"><td width=\"20%\" valign=top nowrap><a href=\"product.php?id=" + id +
            "&amp;cat=" + category + "\" title=\"Item " + id + "\">Item&nbsp;" + id + "</a></td>\r\n";
    page += "  <td class=\"price\">&euro;" + std::to_string(random.Next(500)) + ".50 &ndash; <b>save " +
            std::to_string(random.Next(50)) + "%</b></td>\r\n";
    page += "  <td><img src=\"img/p/" + id + ".jpg\" width=120 height=90 alt=\"Photo of item " + id +
            "\" border=0></td></tr>\r\n";
    page +=
        "  <tr><td colspan=3><p>Lorem ipsum dolor sit amet, consectetur adipiscing elit &copy; 2004. "
        "Caf&eacute; cr&egrave;me costs &lt; 5 &gt; 3 &#8364; per cup.<br>\r\n"
        "  <font face=\"Arial\" size=2 color=#336699>Tel. 555&#8209;0100 &middot; ask for Ren&eacute;e</font>"
        "</td></tr>\r\n</table>\r\n";
    // Values 4 and 5 both fall to the default, so about one row in three gets the list and one in
    // six each of the other pieces.
    switch (random.Next(6)) {
      case 0:
        // The "<img" and "</a>" in this string are script text to a reader that keeps SCRIPT
        // content raw.
        page += "<script language=\"JavaScript\">\r\nif (document.images && n < 10) document.write('<img src=\"x" + id +
                ".gif\"></a>');\r\n</script>\r\n";
        break;
      case 1:
        page += "<form action=\"/cart/add\" method=post><input type=hidden name=item value=" + id +
                "><input type=\"text\" name=\"qty\" size=\"2\" value=\"1\"><input type=submit value=\"Add\" "
                "disabled></form>\r\n";
        break;
      case 2:
        page += "<p align=center>Stock: <%= stock(" + id + ") %> left &mdash; <i>ships in 2&ndash;3 days</i></p>\r\n";
        break;
      case 3: page += "<!--[if IE]><p class=note>Upgrade your browser</p><![endif]-->\r\n"; break;
      default: page += "<ul><li>Size S<li>Size M<li>Size L &amp; XL</ul>\r\n"; break;
    }
  }
  page += "</body>\r\n</html>\r\n";
  return page;
}

// Built on the first call and kept, so references stay valid. The benchmarks fetch their page
// before the timed loop, which leaves the building out of the measurement.
const std::string& PageUtf8() {
  static const std::string page = MakePage();
  return page;
}

const std::u16string& PageUtf16() {
  static const std::u16string page = pl::FromUtf8(PageUtf8());
  return page;
}

// Counts events and keeps SCRIPT and STYLE content raw, as a page reader
// must; nothing else.
class CountingContext : public IHTMLParserContext {
 public:
  CountingContext() : IHTMLParserContext(&DocumentEntityEncoder()) {}
  bool InRawText() override { return raw_; }
  bool OutsideRawText() override { return !raw_; }
  bool StartTag(std::u16string_view name) override {
    // Each start tag sets this anew, so one other than SCRIPT or STYLE also clears it; EndTag
    // clears it whatever the name.
    raw_ = IsRawTag(name);
    return Count();
  }
  bool SetAttribute(std::u16string_view, std::u16string_view, std::u16string_view, std::u16string_view, bool) override {
    return Count();
  }
  bool EndStartTag(std::u16string_view, int) override { return Count(); }
  bool EndTag(std::u16string_view) override {
    raw_ = false;
    return Count();
  }
  bool EndEndTag(std::u16string_view, int) override { return Count(); }
  // Counted apart from events, as SaxCharacters does too, so the events counters of both parsers
  // leave plain text out.
  int Character(char16_t ch) override {
    ++characters;
    return ch;
  }
  bool EntityReference(std::u16string_view, std::u16string_view, int) override { return Count(); }
  bool Directive(int, std::u16string_view, int, bool) override { return Count(); }

  long events = 0;
  long characters = 0;

 private:
  static bool IsRawTag(std::u16string_view name) {
    // "style" has 5 letters and "script" 6; names of other lengths are turned away before a copy
    // is made.
    if (name.size() != 5 && name.size() != 6) return false;
    std::u16string lower(name);
    for (char16_t& ch : lower) ch = ch >= u'A' && ch <= u'Z' ? ch + 32 : ch;
    return lower == u"script" || lower == u"style";
  }
  // The handlers pass this true on. A false would stop the run, and TokenizePage would then get a
  // result other than kDone.
  bool Count() {
    ++events;
    return true;
  }
  bool raw_ = false;
};

// Has the shape SetTextHandler takes. Reading through it costs a call for each character, which is
// what the second tokenizer benchmark adds to the first.
bool ReadOneByOne(void* source, char16_t& ch) { return MarkupTextSource::Read(source, ch); }

void TokenizePage(benchmark::State& state, bool oneByOne) {
  const std::u16string& page = PageUtf16();
  long events = 0;
  for (auto _ : state) {
    CountingContext context;
    // A new source for each iteration, so that reading starts again at the beginning of the page.
    MarkupTextSource source(page);
    if (oneByOne) {
      context.SetTextHandler(&ReadOneByOne, &source);
    } else {
      context.SetTextSource(&source);
    }
    MarkupTokenizer tokenizer(&context, MarkupTokenizer::kFlagServerMarkup);
    if (tokenizer.Run() != MarkupTokenizer::kDone) state.SkipWithError("tokenizer failed");
    // Overwritten, not summed: every iteration reads the same page, so the last count stands for
    // all.
    events = context.events;
    // Keeps the compiler from dropping the counting of characters as unused work.
    benchmark::DoNotOptimize(context.characters);
  }
  state.counters["events"] = static_cast<double>(events);
  // Measured by the UTF-16 text, the rate would come out almost twice as high for this mostly
  // ASCII page and could not be set beside libxml2's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PageUtf8().size()));
}

void BM_MarkupTokenizer(benchmark::State& state) { TokenizePage(state, false); }
void BM_MarkupTokenizerThroughHandler(benchmark::State& state) { TokenizePage(state, true); }

struct SaxCounts {
  long events = 0;
  long characters = 0;
};

// The array holds names and values in turn and ends with a null name; it is null itself for a tag
// without attributes. Stepping by two tests only names, so the null value of a bare "nowrap" does
// not end the loop: <td width="20%" valign=top nowrap> counts 4 events. CountingContext also
// counts the end of each tag, so the two totals need not agree.
void SaxStart(void* user, const xmlChar*, const xmlChar** attributes) {
  auto* counts = static_cast<SaxCounts*>(user);
  ++counts->events;
  for (const xmlChar** a = attributes; a && *a; a += 2) ++counts->events;
}
void SaxEnd(void* user, const xmlChar*) { ++static_cast<SaxCounts*>(user)->events; }
// The length is in UTF-8 bytes: the "é" decoded from "&eacute;" adds 2 here, while CountingContext
// counts that reference as an event.
void SaxCharacters(void* user, const xmlChar*, int length) { static_cast<SaxCounts*>(user)->characters += length; }
void SaxComment(void* user, const xmlChar*) { ++static_cast<SaxCounts*>(user)->events; }
void SaxInstruction(void* user, const xmlChar*, const xmlChar*) { ++static_cast<SaxCounts*>(user)->events; }
void SaxSilent(void*, const char*, ...) {}

void BM_LibXml2HtmlSax(benchmark::State& state) {
  const std::string& page = PageUtf8();
  // Callbacks left null are not called. None that builds a tree is set, so libxml2 only delivers
  // events, as the tokenizer does.
  htmlSAXHandler handler = {};
  handler.startElement = SaxStart;
  handler.endElement = SaxEnd;
  handler.characters = SaxCharacters;
  // Text reaches a SAX user by three ways, SCRIPT and STYLE content through cdataBlock; a way left
  // null would be missing from the count.
  handler.ignorableWhitespace = SaxCharacters;
  handler.cdataBlock = SaxCharacters;
  handler.comment = SaxComment;
  handler.processingInstruction = SaxInstruction;
  handler.warning = SaxSilent;
  handler.error = SaxSilent;
  long events = 0;
  for (auto _ : state) {
    SaxCounts counts;
    // A push parser serves one document, so each iteration makes and frees its own. The address of
    // counts comes back as the callbacks' user argument.
    htmlParserCtxtPtr parser = htmlCreatePushParserCtxt(&handler, &counts, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    htmlCtxtUseOptions(parser, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    constexpr size_t kChunk = 64 * 1024;
    // The page is slightly longer than 80 chunks of 64 KB, so the 81st is a short one, which the
    // minimum takes care of.
    for (size_t at = 0; at < page.size(); at += kChunk) {
      const size_t size = std::min(kChunk, page.size() - at);
      htmlParseChunk(parser, page.data() + at, static_cast<int>(size), 0);
    }
    // An empty chunk with the last argument set ends the document. The parser may hold back events
    // until then, so the counts are read only afterwards.
    htmlParseChunk(parser, nullptr, 0, 1);
    htmlFreeParserCtxt(parser);
    events = counts.events;
    benchmark::DoNotOptimize(counts.characters);
  }
  state.counters["events"] = static_cast<double>(events);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// RatioReporter looks results up by these function names; a name changed here must be changed
// there too.
BENCHMARK(BM_MarkupTokenizer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkupTokenizerThroughHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2HtmlSax)->Unit(benchmark::kMillisecond);

// Prints the tokenizer's speed as a multiple of libxml2's after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      // SetBytesProcessed is what gives a run this counter. A later run of the same name replaces
      // the earlier rate.
      if (it != run.counters.end()) bytesPerSecond_[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // When a filter leaves the libxml2 benchmark out, the lookup adds a 0 and no ratio is printed.
    // Otherwise 300 MB/s against 100 MB/s prints 3.00, so above 1 the tokenizer is faster.
    const double baseline = bytesPerSecond_["BM_LibXml2HtmlSax"];
    if (baseline <= 0) return;
    std::printf("page: %zu bytes UTF-8\n", PageUtf8().size());
    for (const char* name : {"BM_MarkupTokenizer", "BM_MarkupTokenizerThroughHandler"}) {
      if (bytesPerSecond_.count(name)) {
        std::printf("%s / libxml2 HTML SAX: %.2f\n", name, bytesPerSecond_[name] / baseline);
      }
    }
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
  // Frees libxml2's global state, so it must come after the last use of the library.
  xmlCleanupParser();
  return 0;
}
