// The Snippets folder as scripts ask for it: 500 snippets in 20 folders,
// each with a shortcut in the menu file, listed as tree-node markup.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "script/menus/bench_program.h"
#include "script/menus/snippets/snippets_tree_builder.h"

namespace {

namespace fs = std::filesystem;
using menus_bench::BenchProgram;
using menus_bench::WriteText;

constexpr int kFolders = 20;
constexpr int kPerFolder = 25;

// The ids have to match what the builder makes of the paths FillSnippets writes, f3/s7.csn giving
// Snippets*f3*s7.csn. Keys repeat after ten snippets, which does no harm: the builder looks them
// up by id.
std::string Shortcuts() {
  std::string text = "<menus>\n";
  for (int folder = 0; folder < kFolders; ++folder) {
    for (int i = 0; i < kPerFolder; ++i) {
      text += "<shortcut key=\"Cmd+Opt+" + std::to_string(i % 10) + "\" id=\"Snippets*f" + std::to_string(folder) +
              "*s" + std::to_string(i) + ".csn\"/>\n";
    }
  }
  return text + "</menus>\n";
}

void FillSnippets(const fs::path& configuration) {
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path at = configuration / "Snippets" / ("f" + std::to_string(folder));
    // Read as the folder's shown name; the file itself adds no line, as it is not a .csn.
    WriteText(at / "_folderinfo.txt", "Folder " + std::to_string(folder) + "\n");
    for (int i = 0; i < kPerFolder; ++i) {
      WriteText(at / ("s" + std::to_string(i) + ".csn"),
                "<snippet name=\"Snippet " + std::to_string(i) +
                    "\" description=\"d\" type=\"wrap\">"
                    "<insertText location=\"beforeSelection\"><![CDATA[<b>]]></insertText>"
                    "<insertText location=\"afterSelection\"><![CDATA[</b>]]></insertText></snippet>\n");
    }
  }
}

void BM_SnippetsTree500(benchmark::State& state) {
  // Static, because the library calls this function again while it settles on an iteration count,
  // and the 500 files need writing just once.
  static BenchProgram program("quillory-snippets-tree-bench", FillSnippets, false);
  CZCorvelDoc shortcuts;
  const CString text(pl::FromUtf8(Shortcuts()).c_str());
  shortcuts.ParseHTMLText(text.GetString(), text.GetLength(), kParseMarkup | kParseXml | kParseConfiguration);
  size_t lines = 0;
  for (auto _ : state) {
    // Timed in full: collecting the keys, reading the files and freeing the tree. Parsing the menu
    // text is not.
    auto tree = MakeSnippetsTree(&shortcuts);
    lines = tree->GetLines().size();
    benchmark::DoNotOptimize(lines);
  }
  shortcuts.OnCloseDocument();
  // A folder gives an opening and a closing line around its 25 snippets, so 20 * 27 = 540 lines.
  if (lines != kFolders * (kPerFolder + 2)) state.SkipWithError("the tree misses snippets");
  state.SetItemsProcessed(state.iterations() * kFolders * kPerFolder);
}

}  // namespace

BENCHMARK(BM_SnippetsTree500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
