// Laying out data lists of 40 templates, first with fresh runs (every
// template measured) and again over the same runs (the measures come from the
// templates' view caches); and a page of 50 form fields, each made as a
// control window.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/layout/forms/form_test_view.h"
#include "engine/layout/forms/view_item_datagrid.h"
#include "engine/model/names/attr_ids.h"
#include "platform/gdi/gui_runtime.h"

namespace {

constexpr int kTemplates = 40;

void FillDataList(FormPage& page) {
  static const int kTags[] = {TAG_HEADERTEMPLATE, TAG_ITEMTEMPLATE, TAG_ALTERNATINGITEMTEMPLATE, TAG_SEPARATORTEMPLATE,
                              TAG_FOOTERTEMPLATE};
  ::Run* list = page.tree.Element(page.body, TAG_ASP_DATALIST);
  for (int i = 0; i < kTemplates; ++i) {
    ::Run* t = page.tree.Element(list, kTags[i % 5]);
    page.tree.Text(t, u"Order number " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                          u" placed by the customer on the market day");
  }
}

void BM_DataListFirstLayout(benchmark::State& state) {
  for (auto _ : state) {
    FormPage page;
    FillDataList(page);
    page.Layout(600);
    benchmark::DoNotOptimize(page.list.height);
  }
}

void BM_DataListRelayout(benchmark::State& state) {
  FormPage page;
  FillDataList(page);
  page.Layout(600);
  for (auto _ : state) {
    page.list.InvalidateAll();
    page.list.LayoutAll(&page.dc.dc);
    benchmark::DoNotOptimize(page.list.height);
  }
}

void BM_FiftyFormFields(benchmark::State& state) {
  for (auto _ : state) {
    FormPage page;
    for (int i = 0; i < 50; ++i) {
      ::Run* input = page.tree.EmptyTag(page.body, TAG_INPUT);
      input->SetAttribute(ATTR_SIZE, u"20", nullptr);
    }
    page.Layout(600);
    benchmark::DoNotOptimize(page.list.height);
  }
}

BENCHMARK(BM_DataListFirstLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataListRelayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiftyFormFields)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gdi::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
