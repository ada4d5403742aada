// Updating 200 pages from their templates: every page of one template, and
// pages of two templates taken alternately, which the one-entry cache of
// compiled templates compiles again for every page. Reports pages per
// second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "script/runtime/js_engine.h"
#include "templates/apply/apply_template.h"

namespace {

constexpr int kPages = 200;

// Gives each template 40 locked link blocks, one editable region and one repeat with an
// expression, so a page takes parsing, compiling and a program run.
std::string TemplateText(const std::string& title) {
  std::string text = "<html><head><title>" + title + "</title></head><body>\n";
  for (int i = 0; i < 40; ++i) {
    text += "<div class=\"n" + std::to_string(i) + "\"><a href=\"../p" + std::to_string(i) + ".html\">link</a></div>\n";
  }
  text += "<!-- TemplateBeginEditable name=\"content\" -->x<!-- TemplateEndEditable -->\n";
  text += "<!-- TemplateBeginRepeat name=\"rows\" --><p>@@(_index)@@</p><!-- TemplateEndRepeat -->\n</body></html>\n";
  return text;
}

struct Site {
  Site() {
    pl::InstallStringResourceLoader();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    // Fetched during setup, so work done on its first use stays out of the timed loop.
    GetJSContext();
    for (const char* name : {"one", "two"}) {
      templates.push_back(
          CString(pl::FromNative(folder.Write(std::string("Templates/") + name + ".dwt", TemplateText(name)))));
    }
    page = CString(pl::FromNative(folder.Write("page.html", "")));
  }
  pl::ScratchFolder folder{"ql-template-bench"};
  std::vector<CString> templates;
  CString page;
};

Site& TheSite() {
  static Site* site = new Site;
  return *site;
}

// With one template i % 1 is always 0, so after the first page the cached entry fits. With two the
// index goes 0, 1, 0, 1, and each page finds the other template in the entry. As 200 is even, this
// holds across iterations too.
void UpdatePages(benchmark::State& state, int templateCount) {
  Site& site = TheSite();
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) {
      // The page text stays empty, so each page is built as a new instance.
      TemplateApplication application;
      application.pagePath = site.page;
      application.newTemplatePath = site.templates[i % templateCount];
      benchmark::DoNotOptimize(ApplyTemplateToText(application));
    }
  }
  // The counter is multiplied by the iterations and divided by the time: 10 iterations in 4
  // seconds give 200 * 10 / 4 = 500 pages per second.
  state.counters["pages/s"] = benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate);
}

void OneTemplate(benchmark::State& state) { UpdatePages(state, 1); }
void TwoTemplatesAlternately(benchmark::State& state) { UpdatePages(state, 2); }

BENCHMARK(OneTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoTemplatesAlternately)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
