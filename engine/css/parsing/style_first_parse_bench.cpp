// The first parse of a large sheet in a fresh process (no token storage or
// heap left by earlier parses), its peak memory, and removing every rule of a
// large sheet one by one from the front.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/css/parsing/style_parser.h"
#include "platform/base/strings/utf.h"

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long long StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1));
  }
  return -1;
}

constexpr std::size_t kSheetChars = 5 * 1000 * 1000;

// Rules of a site sheet, repeated to the size wanted.
std::u16string SiteSheet(std::size_t chars) {
  const std::u16string block =
      u"/* block */\n"
      u"#header .nav > li a:hover, .menu li.active { color: #06c; background: #fff url(img/bg.gif) repeat-x 0 -10px; "
      u"}\n"
      u"body { font: 12px/1.5 \"Trebuchet MS\", Verdana, sans-serif; margin: 0 auto !important; }\n"
      u"@media print { .noprint { display: none } }\n";
  std::u16string text = u"@import url(\"reset.css\");\n";
  text.reserve(chars + block.size());
  while (text.size() < chars) text += block;
  return text;
}

// The style sheets that packages installed under /usr/share (documentation
// themes, script libraries), in path order, repeated to the size wanted:
// sheets written elsewhere, with their real mix of rules, comments and hacks.
// Empty when none is installed (scripts/install-deps installs some).
std::u16string InstalledSheets(std::size_t chars) {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(
           "/usr/share", std::filesystem::directory_options::skip_permission_denied, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() == ".css" && it->is_regular_file()) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  std::u16string all;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    all += pl::FromUtf8(bytes.str());
    all += u'\n';
  }
  if (all.size() < 2) return {};
  std::u16string text;
  text.reserve(chars + all.size());
  while (text.size() < chars) text += all;
  return text;
}

struct FreshRun {
  double seconds;
  long long peakBytes;
};

// Forks a child that makes its input with prepare, then runs work on it once
// and reports its time and how far its resident memory rose above what it
// had before (the peak is reset first). Both run in the child only, so that
// nothing they leave in pools or the heap serves a later run.
template <typename Prepare, typename Work>
bool RunInFreshProcess(Prepare prepare, Work work, FreshRun& result) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    // What the caller has at hand when the work starts is made in the child
    // itself, untimed and not counted: a page of the parent's would cost the
    // child a fault at its first touch, which a caller that made it has not.
    auto input = prepare();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long base = StatusKilobytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    // work answers once what it measures is done: what it made still lives.
    auto made = work(std::move(input));
    const FreshRun out{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                       (StatusKilobytes("VmHWM") - base) * 1024};
    benchmark::DoNotOptimize(made.get());
    if (write(fds[1], &out, sizeof out) != static_cast<ssize_t>(sizeof out)) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  const bool ok = read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ParsedText {
  std::unique_ptr<StyleParser::UnderConstructionStack> stack;
  std::unique_ptr<StyleSheet> sheet;
  StyleSheet* get() const { return sheet.get(); }
};

void BM_FirstParseInFreshProcess(benchmark::State& state) {
  const std::u16string text = state.range(0) ? InstalledSheets(kSheetChars) : SiteSheet(kSheetChars);
  if (text.empty()) {
    state.SkipWithError("no style sheet is installed under /usr/share");
    return;
  }
  const double textBytes = static_cast<double>(text.size() * sizeof(char16_t));
  double peak = 0;
  for (auto _ : state) {
    FreshRun parse{};
    // The text is handed over, as a caller that read it from a file does.
    auto prepare = [&text]() { return std::u16string(text); };
    auto work = [](std::u16string copy) {
      ParsedText parsed{std::make_unique<StyleParser::UnderConstructionStack>(std::move(copy)), nullptr};
      StyleParser::ParseStyleSheet(*parsed.stack, parsed.sheet);
      return parsed;
    };
    if (!RunInFreshProcess(prepare, work, parse)) {
      state.SkipWithError("the child parse failed");
      return;
    }
    state.SetIterationTime(parse.seconds);
    peak = static_cast<double>(parse.peakBytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * textBytes));
  state.counters["chars"] = static_cast<double>(text.size());
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_per_text_byte"] = peak / textBytes;
}
// 0: the made-up site sheet, 1: the installed sheets.
BENCHMARK(BM_FirstParseInFreshProcess)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RepeatedParse(benchmark::State& state) {
  const std::u16string text = state.range(0) ? InstalledSheets(kSheetChars) : SiteSheet(kSheetChars);
  if (text.empty()) {
    state.SkipWithError("no style sheet is installed under /usr/share");
    return;
  }
  for (auto _ : state) {
    StyleParser::UnderConstructionStack stack(text);
    std::unique_ptr<StyleSheet> sheet;
    StyleParser::ParseStyleSheet(stack, sheet);
    benchmark::DoNotOptimize(sheet.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_RepeatedParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Rules and declarations added one at a time, each parsed from its own
// short text: the memory each keeps.
void BM_AddRulesOneByOne(benchmark::State& state) {
  const int64_t count = state.range(0);
  double peak = 0;
  for (auto _ : state) {
    FreshRun run{};
    auto work = [count](int) {
      ParsedText parsed{std::make_unique<StyleParser::UnderConstructionStack>(std::u16string()), nullptr};
      StyleParser::ParseStyleSheet(*parsed.stack, parsed.sheet);
      for (int64_t i = 0; i < count; ++i) {
        StyleParser::UnderConstructionStack stack(std::u16string(u".added { margin: 0 }"));
        std::unique_ptr<Rule> rule;
        StyleParser::ParseRule(stack, rule);
        const int index = parsed.sheet->GetRules().Append(std::move(rule));
        parsed.sheet->GetRule(index)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(u"red"));
      }
      return parsed;
    };
    if (!RunInFreshProcess([] { return 0; }, work, run)) {
      state.SkipWithError("the child run failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = static_cast<double>(run.peakBytes);
  }
  state.counters["bytes_per_rule"] = peak / static_cast<double>(count);
  state.SetComplexityN(count);
}
BENCHMARK(BM_AddRulesOneByOne)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_RemoveRulesFromTheFront(benchmark::State& state) {
  std::u16string text;
  for (int64_t i = 0; i < state.range(0); ++i) {
    text.append(u".r").push_back(static_cast<char16_t>(u'a' + i % 26));
    text.append(u" { color: red }\n");
  }
  for (auto _ : state) {
    state.PauseTiming();
    StyleParser::UnderConstructionStack stack(text);
    std::unique_ptr<StyleSheet> sheet;
    StyleParser::ParseStyleSheet(stack, sheet);
    state.ResumeTiming();
    while (sheet->GetRuleCount() > 0) sheet->GetRules().RemoveAt(0);
    benchmark::DoNotOptimize(sheet.get());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveRulesFromTheFront)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
