// Builds, deep-clones and frees a run tree of a million runs, once with the
// run factory (per-kind free lists on its pooled heap, text in the run-text
// pool) and once with every run and text buffer taken from the general heap
// with plain new and delete. Both sides link and walk the tree the same way.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>
#include <type_traits>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

// One paragraph is 11 runs; 90910 of them make a tree of 1,000,011 runs.
constexpr int kParagraphs = 90910;
// The p, b, i and span elements, one br and six texts. It must follow BuildPage, since the
// reported item count is computed from it.
constexpr int kRunsPerParagraph = 11;

// Offers the same calls as HeapMaker, so one template drives both. The block size is the one the
// application uses.
class PoolMaker {
 public:
  PoolMaker() : factory_(65536) {}
  ::Run* Container() { return factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr); }
  ::Run* Element(int tag) { return factory_.CreateElement(tag, nullptr, nullptr); }
  ::Run* EmptyTag(int tag) { return factory_.CreateEmptyTag(tag, nullptr, nullptr, false); }
  ::Run* Text(std::u16string_view chars) {
    ::Run* run = factory_.CreateText(1);
    run->InsertText(0, chars.data(), static_cast<int>(chars.size()));
    return run;
  }
  ::Run* Clone(::Run* run) {
    ::Run* copy = nullptr;
    // A failed clone leaves copy null, which the factory's Free accepts.
    factory_.Clone(run, &copy, TRUE);
    return copy;
  }
  void Free(::Run* run) { factory_.Free(run); }

 private:
  RunFactory factory_;
};

// The same runs, each record and text buffer on its own from the general heap.
class HeapMaker {
 public:
  ::Run* Container() { return Init(new ContainerRun, RUN_CONTAINER, 0); }
  ::Run* Element(int tag) { return Init(new ElementRun, RUN_ELEMENT, tag); }
  ::Run* EmptyTag(int tag) { return Init(new ::Run, RUN_EMPTY_TAG, tag); }
  ::Run* Text(std::u16string_view chars) {
    ::Run* run = Init(new TextRun, RUN_TEXT, TEXT_BLANK);
    SetText(run->AsText(), chars.data(), static_cast<int>(chars.size()));
    return run;
  }

  // Deep copy in document order without recursion.
  ::Run* Clone(::Run* source) {
    ::Run* root = CopyOne(source);
    ::Run* from = source->FirstChildRaw();
    ::Run* into = root;
    while (from) {
      ::Run* copy = CopyOne(from);
      into->AppendChild(copy);
      if (::Run* first = from->FirstChildRaw()) {
        from = first;
        into = copy;
        continue;
      }
      // Climbs in both trees at once until a next sibling turns up, as CloneChildren does;
      // reaching the source means the whole tree is copied.
      for (;;) {
        if (::Run* next = from->NextRaw()) {
          from = next;
          break;
        }
        from = from->parent;
        into = into->parent;
        if (from == source) return root;
      }
    }
    return root;
  }

  void Free(::Run* root) {
    ::Run* current = root;
    // Goes down by first children, while the factory goes by last ones. The parent is read before
    // the record is deleted, and the loop relies on DestroyCommon taking the run out of its
    // parent's list, or it would go down to it again. The root's own parent is not followed.
    for (;;) {
      while (::Run* first = current->FirstChildRaw()) current = first;
      ::Run* up = current == root ? nullptr : current->parent;
      Delete(current);
      if (!up) return;
      current = up;
    }
  }

 private:
  // Sets the same starting values as the factory's Make. The branches are settled at compile time
  // because a text or empty tag record has no children member to name.
  template <typename Record>
  static ::Run* Init(Record* record, int kind, int tag) {
    record->InitCommon(kind, tag, nullptr, nullptr);
    if constexpr (std::is_base_of_v<ContainerRun, Record>) record->children.MakeEmpty();
    if constexpr (std::is_same_v<Record, ElementRun>) record->contentTag = 0;
    if constexpr (std::is_same_v<Record, TextRun>) {
      record->text = nullptr;
      record->length = record->capacity = 0;
      record->charSet = 1;
    }
    return record;
  }

  static void SetText(TextRun* run, const char16_t* chars, int count) {
    // Sized exactly: "dolor" gets 6 units, 5 copied and one for the terminator, where the
    // factory's texts grow through InsertText.
    run->text = new char16_t[static_cast<size_t>(count) + 1];
    std::memcpy(run->text, chars, static_cast<size_t>(count) * 2);
    run->text[count] = 0;
    run->length = run->capacity = count;
    // Holds for the strings used here, as each contains letters.
    run->tag = TEXT_NONBLANK;
  }

  ::Run* CopyOne(::Run* source) {
    // Only the kinds BuildPage makes occur, so the default is a plain element. Attributes are not
    // copied because the page has none.
    switch (source->kind) {
      case RUN_TEXT: {
        ::Run* copy = Init(new TextRun, RUN_TEXT, source->tag);
        SetText(copy->AsText(), source->AsText()->text, source->AsText()->length);
        return copy;
      }
      case RUN_EMPTY_TAG: return EmptyTag(source->tag);
      case RUN_CONTAINER: return Container();
      default: return Element(source->tag);
    }
  }

  // Each record is deleted as the type it was created with. The kind is read after DestroyCommon,
  // which therefore has to leave it intact.
  static void Delete(::Run* run) {
    run->DestroyCommon();
    switch (run->kind) {
      case RUN_TEXT:
        delete[] run->AsText()->text;
        delete run->AsText();
        break;
      case RUN_EMPTY_TAG: delete run; break;
      case RUN_CONTAINER: delete run->AsContainer(); break;
      default: delete run->AsElement();
    }
  }
};

template <typename Maker>
::Run* BuildPage(Maker& maker) {
  ::Run* top = maker.Container();
  // Every parent is linked before its children are added, so both makers do the same list work in
  // the same order.
  for (int i = 0; i < kParagraphs; ++i) {
    ::Run* p = maker.Element(TAG_P);
    top->AppendChild(p);
    p->AppendChild(maker.Text(u"Lorem ipsum "));
    ::Run* b = maker.Element(TAG_B);
    p->AppendChild(b);
    b->AppendChild(maker.Text(u"dolor"));
    p->AppendChild(maker.Text(u" sit amet, "));
    ::Run* em = maker.Element(TAG_I);
    p->AppendChild(em);
    em->AppendChild(maker.Text(u"consectetur"));
    p->AppendChild(maker.EmptyTag(TAG_BR));
    p->AppendChild(maker.Text(u" adipiscing elit "));
    ::Run* span = maker.Element(TAG_SPAN);
    p->AppendChild(span);
    span->AppendChild(maker.Text(u"sed do eiusmod"));
  }
  return top;
}

// One maker lives across iterations, as the one factory of the program does.
template <typename Maker>
void BuildCloneFree(benchmark::State& state) {
  Maker maker;
  // With the factory, the first round fills the free lists and later rounds draw from them. Page
  // and copy live together, 2,000,022 runs at the peak.
  for (auto _ : state) {
    ::Run* page = BuildPage(maker);
    ::Run* copy = maker.Clone(page);
    benchmark::DoNotOptimize(copy);
    // The page goes last, so its storage is on top of the free lists and the next page gets it
    // back in document order, with the copy's storage left for the next clone.
    maker.Free(copy);
    maker.Free(page);
  }
  // Counts the runs of one page per round; the clone's are not added.
  state.SetItemsProcessed(state.iterations() * (kParagraphs * kRunsPerParagraph + 1));
}

void BM_RunFactoryPools(benchmark::State& state) { BuildCloneFree<PoolMaker>(state); }
void BM_PlainNewDelete(benchmark::State& state) { BuildCloneFree<HeapMaker>(state); }

// Each side runs for at least two seconds, so the rounds on recycled storage outweigh the first.
BENCHMARK(BM_RunFactoryPools)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainNewDelete)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
