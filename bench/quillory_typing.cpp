// Times typing into a real page for scripts/bench, the way the editing view
// will drive it: the page is opened, its body laid out at 800 px, and every
// key is one document edit (whose notifications map the edited range onto the
// laid-out blocks and mark them dirty) followed by the re-layout of the dirty
// blocks. Insert and re-layout are timed apart. Prints key=value lines.
//   quillory_typing PAGE KEYS
//     open_ms, layout_ms, the items of the page's list (items) and of every
//     list inside it too (all_items); then for each burst of
//     KEYS keys (characters in the middle of the page, Backspaces there,
//     characters at the page's end) the median and 90th percentile of the
//     insert, the re-layout and both together, in milliseconds, and the
//     first key's insert and re-layout (the first edit after the view's
//     layer pass, layer_pass_ms); layout_hash and typed_layout_hash
//     fingerprint every item's place after the layout and after the typing.
//     Under callgrind (--instr-atstart=no) the open and the layout are
//     counted alone, dumped as open and layout.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/page_files.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/page_services_scope.h"
#include "engine/edit/keys/doc_key_removals.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/markup/parser/server_languages.h"
#include "engine/model/history/edit_listener.h"
#include "engine/tables/items/view_item_table.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::MillisecondsSince;
using bench::Percentile;

constexpr int kWidth = 800;

class BenchViewHost : public LayoutViewHost {
 public:
  int GetClientHeight() const override { return 600; }
  int GetClientWidth() const override { return kWidth; }
  void InvalidateLogicalRect(const RECT&) override {}
  void ForgetList(ViewBlockList*) override {}
};

// Follows the document's edits as the view does: every range the document
// names before or after a change is mapped onto the blocks, which go dirty,
// and the selection it commits is where the next key goes.
class DirtyBlockMarker : public EditListener {
 public:
  explicit DirtyBlockMarker(ViewBlockList& list) : list_(list) {}
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange& range, int) override { return Mark(range); }
  int OnRangeWillChange(const RunRange& range, int) override { return Mark(range); }
  int OnSelectionCommitted(const RunRange& range) override {
    if (range.type) committed = range;
    return 0;
  }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  RunRange committed;

 private:
  int Mark(const RunRange& range) {
    const RunPos ends[2] = {range.start, range.end};
    ViewItemRangeMatch match;
    list_.MapRange(ends, match);
    if (match.relation == 1)
      list_.InvalidateRange(ends, match, 0);
    else
      list_.InvalidateAll();
    return 0;
  }

  ViewBlockList& list_;
};

struct Figures {
  std::vector<double> insert, layout, total;
};

void PrintFigures(const char* name, const Figures& f) {
  const struct {
    const char* part;
    const std::vector<double>& values;
  } parts[] = {{"insert", f.insert}, {"layout", f.layout}, {"total", f.total}};
  for (const auto& part : parts)
    std::printf("%s_%s_median_ms=%.4f\n%s_%s_p90_ms=%.4f\n", name, part.part, bench::Median(part.values), name,
                part.part, Percentile(part.values, 0.9));
}

// The text runs of the body in document order.
void CollectTexts(::Run* run, std::vector<::Run*>& out) {
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsText()) out.push_back(child);
    if (child->IsContainer()) CollectTexts(child, out);
  }
}

// The end of the text of a paragraph that holds nothing else, near the share
// of the page: the caret of the typing.
bool CaretInParagraph(::Run* body, double share, RunRange& caret) {
  std::vector<::Run*> texts;
  CollectTexts(body, texts);
  const auto from = static_cast<size_t>(share * static_cast<double>(texts.size()));
  for (size_t i = std::min(from, texts.size()); i-- > 0;) {
    ::Run* text = texts[i];
    const int length = text->TextLengthFrom(0);
    ::Run* paragraph = text->parent;
    if (paragraph && paragraph->tag == TAG_P && paragraph->FirstChildRaw() == paragraph->LastChildRaw() &&
        length > 20) {
      caret = RunRange(RunPos{text, length}, RunPos{text, length}, 2);
      return true;
    }
  }
  return false;
}

int CountListItems(ViewBlockList* list, const void*, void* user) {
  for (ViewBlock* block : list->blocks) *static_cast<int*>(user) += block->ItemCount();
  return 1;
}

// Folds every list's size and every item's rectangle into one number, so a
// faster layout can be shown to place everything where it did before.
int FoldItemRectangles(ViewBlockList* list, const void*, void* user) {
  uint64_t& hash = *static_cast<uint64_t*>(user);
  auto fold = [&hash](long value) { hash = (hash ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
  fold(list->width);
  fold(list->height);
  for (ViewBlock* block : list->blocks) {
    for (ViewItem* item : block->items) {
      RECT r;
      item->GetAbsoluteRect(&r);
      fold(r.left);
      fold(r.top);
      fold(r.right);
      fold(r.bottom);
    }
  }
  return 1;
}

class TypingBench {
 public:
  TypingBench() : marker_(list_) {}

  bool Open(const fs::path& page) {
    bool opened = false;
    const double openMs =
        bench::Counted("open", [&] { opened = doc_.OnOpenDocument(CString(pl::FromUtf8(page.string()))); });
    if (!opened) return false;
    std::printf("open_ms=%.3f\n", openMs);
    // The view's layer pass over a page it shows first.
    const Clock::time_point layers = Clock::now();
    doc_.ReEvaluateAllLayerTags();
    std::printf("layer_pass_ms=%.3f\n", MillisecondsSince(layers));
    return doc_.GetBodyRun() != nullptr;
  }

  ~TypingBench() { doc_.RemoveListener(&marker_); }
  TypingBench(const TypingBench&) = delete;
  TypingBench& operator=(const TypingBench&) = delete;

  bool LayOutPage() {
    ::Run* body = doc_.GetBodyRun();
    LayoutParams p;
    p.width = kWidth;
    p.viewHeight = 600;
    p.resolver = &resolver_;
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    p.view = &host_;
    list_.SetBlockLayouter(&layouter_);
    list_.SetLayoutParams(p);
    const double layoutMs = bench::Counted("layout", [&] { list_.LayoutAll(&dc_.dc); });
    int items = 0;
    for (ViewBlock* block : list_.blocks) items += block->ItemCount();
    // The items of the page's own list leave out everything inside table
    // cells and floats, which the layout made as well.
    int allItems = 0;
    list_.ForEachItem(nullptr, &CountListItems, &allItems);
    std::printf("layout_ms=%.3f\nitems=%d\nall_items=%d\n", layoutMs, items, allItems);
    PrintLayoutHash("layout_hash");
    EditListenerNode* node = nullptr;
    return SUCCEEDED(doc_.AddListener(&marker_, 0, &node));
  }

  // One key after another at the caret, each followed by the re-layout.
  bool Type(const char* name, RunRange& caret, int keys, bool backspace) {
    Figures figures;
    for (int key = 0; key < keys; ++key) {
      const char16_t typed = static_cast<char16_t>(u'a' + key % 26);
      const Clock::time_point start = Clock::now();
      const HRESULT result = backspace ? doc_.BackspaceKey(caret, 0) : doc_.InsertText(caret, &typed, 1);
      caret = marker_.committed;
      if (FAILED(result)) {
        std::fprintf(stderr, "%s: key %d answered %#lx\n", name, key, static_cast<unsigned long>(result));
        return false;
      }
      const double insert = MillisecondsSince(start);
      const Clock::time_point layoutStart = Clock::now();
      while (!list_.complete) list_.LayoutNextBlock(&dc_.dc, 0, nullptr, 0);
      const double layout = MillisecondsSince(layoutStart);
      figures.insert.push_back(insert);
      figures.layout.push_back(layout);
      figures.total.push_back(insert + layout);
    }
    PrintFigures(name, figures);
    if (!figures.total.empty()) std::printf("%s_first_total_ms=%.4f\n", name, figures.total.front());
    return true;
  }

  ::Run* Body() { return doc_.GetBodyRun(); }

  void PrintLayoutHash(const char* name) {
    uint64_t hash = 14695981039346656037ull;
    list_.ForEachItem(nullptr, &FoldItemRectangles, &hash);
    std::printf("%s=%016llx\n", name, static_cast<unsigned long long>(hash));
  }

 private:
  CorvelDoc doc_;
  PageStyleResolver resolver_{&doc_.GetStyleLookupTable(), TestFonts(), 0, 0xFFFFFF, 0xCC0000};
  LineLayouter layouter_;
  TestFontDC dc_;
  BenchViewHost host_;
  ViewBlockList list_{POINT{0, 0}};
  DirtyBlockMarker marker_;
};

int TypeIntoPage(const fs::path& page, int keys) {
  TypingBench bench;
  if (!bench.Open(page)) return 1;
  if (!bench.LayOutPage()) return 1;
  RunRange caret;
  if (!CaretInParagraph(bench.Body(), 0.5, caret)) return 1;
  if (!bench.Type("middle", caret, keys, false) || !bench.Type("backspace", caret, keys, true)) return 1;
  if (!CaretInParagraph(bench.Body(), 1.0, caret) || !bench.Type("end", caret, keys, false)) return 1;
  bench.PrintLayoutHash("typed_layout_hash");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillory_typing PAGE KEYS\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  InstallDocumentKeyEdits();
  RegisterTableItemClass();
  PageServicesScope services;
  const int status = TypeIntoPage(argv[1], std::atoi(argv[2]));
  if (status) std::fprintf(stderr, "quillory_typing: typing into %s failed\n", argv[1]);
  std::printf("peak_rss_kb=%ld\n", bench::PeakRssKilobytes());
  return status;
}
