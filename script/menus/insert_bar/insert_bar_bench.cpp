// The insert bar as the program builds it: loading an objects folder of 300
// object files in 10 categories, and making their buttons one per idle step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "script/menus/bench_program.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"

namespace {

namespace fs = std::filesystem;
using menus_bench::BenchProgram;
using menus_bench::WriteText;

// Ten categories of 30 objects: 20 listed (some inside menu buttons), the
// rest found by the folder scan.
std::string InsertBarFile() {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<insertbar>\n";
  for (int c = 0; c < 10; ++c) {
    const std::string folder = "Cat" + std::to_string(c);
    text += "<category id=\"" + folder + "\" folder=\"" + folder + "\" name=\"Category " + std::to_string(c) +
            "\" showIf=\"!_VIEW_CODE\">\n";
    for (int i = 0; i < 20; ++i) {
      const std::string file = folder + "/Object" + std::to_string(i) + ".htm";
      // Objects 4, 9, 14 and 19 each sit alone in a menu button, so a category has 16 plain
      // buttons and 4 menu buttons.
      if (i % 5 == 4) {
        text += "<menubutton id=\"m" + std::to_string(c * 100 + i) + "\" name=\"Menu\"><button file=\"" + file +
                "\" name=\"Item\"/></menubutton>\n";
      } else {
        // Ids stay distinct across categories because i is below 100: object 3 of category 2 gets
        // b203. The menu buttons above count the same way with an m.
        text += "<button id=\"b" + std::to_string(c * 100 + i) + "\" name=\"Object " + std::to_string(i) +
                "\" file=\"" + file + "\" enabled=\"_VIEW_DESIGN, !_FILE_TEMPLATE\"/>\n";
      }
      // A separator follows objects 6 and 13, two in each category.
      if (i % 7 == 6) text += "<separator/>\n";
    }
    text += "</category>\n";
  }
  return text + "</insertbar>\n";
}

class Program {
 public:
  Program()
      : program_(
            "quillory-insert-bar-bench",
            [](const fs::path& folder) {
              WriteText(folder / "Objects" / "insertbar.xml", InsertBarFile());
              for (int c = 0; c < 10; ++c) {
                for (int i = 0; i < 30; ++i) {
                  WriteText(folder / "Objects" / ("Cat" + std::to_string(c)) / ("Object" + std::to_string(i) + ".htm"),
                            "<!-- menu-location: Insert -->\n<html><head><title>Object</title><script>"
                            "function objectTag() { return '<b>x</b>'; }</script></head><body></body></html>");
                }
              }
            },
            false) {}

 private:
  BenchProgram program_;
};

// Both benchmarks share one program. The static is built on the first call, so the 300 files are
// written once.
Program& TheProgram() {
  static Program program;
  return program;
}

void BM_Load300ObjectFolder(benchmark::State& state) {
  // Called for its effect: the objects folder has to exist before the timed loop starts.
  TheProgram();
  for (auto _ : state) {
    // A new document each round makes every load start from nothing; its destruction is timed
    // along with the load.
    CPodDoc doc;
    doc.LoadInsertBarFile(GetObjectsFolder());
    benchmark::DoNotOptimize(doc.CategoryCount());
  }
}
BENCHMARK(BM_Load300ObjectFolder)->Unit(benchmark::kMillisecond);

// One idle step makes one button.
void BM_MakeButtonPerIdleStep(benchmark::State& state) {
  TheProgram();
  auto doc = std::make_unique<CPodDoc>();
  doc->LoadInsertBarFile(GetObjectsFolder());
  for (auto _ : state) {
    // False means that no button was left to make. That last empty call is timed, but replacing
    // the used-up document and loading the file again are not, so the figure stays close to the
    // cost of one button.
    if (!doc->CreateSomeButtons()) {
      state.PauseTiming();
      doc = std::make_unique<CPodDoc>();
      doc->LoadInsertBarFile(GetObjectsFolder());
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MakeButtonPerIdleStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
