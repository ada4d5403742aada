// Builds run trees for tests from a real run factory; frees every top run it
// made when it goes.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "engine/model/runs/run_factory.h"

// A position as tests spell one.
inline RunPos At(::Run* run, int offset) { return RunPos{run, offset}; }

// A text run's characters; empty where it holds none.
inline std::u16string_view Chars(const ::Run* run) {
  const TextRun* text = run->AsText();
  return text->text ? std::u16string_view(text->text, static_cast<size_t>(text->length)) : std::u16string_view();
}

// Readable positions and ranges in test failures: kind, tag and offset.
inline void PrintTo(const RunPos& pos, std::ostream* os) {
  if (!pos.run) {
    *os << "(none, " << pos.offset << ")";
    return;
  }
  *os << "(kind " << static_cast<int>(pos.run->kind) << " tag " << pos.run->tag << " @"
      << static_cast<const void*>(pos.run) << ", " << pos.offset << ")";
}

inline void PrintTo(const RunRange& range, std::ostream* os) {
  PrintTo(range.start, os);
  *os << "-";
  PrintTo(range.end, os);
  *os << " type " << range.type;
}

// The first text run below the run whose text starts with the prefix, in
// document order; a loop rather than recursion, so pages nested thousands
// deep are searched too.
inline ::Run* FindTextStartingWith(::Run* under, std::u16string_view prefix) {
  for (::Run* run = under->FirstChildRaw(); run;) {
    if (run->IsText()) {
      CString text;
      run->GetText(text);
      if (std::u16string_view(text.View()).starts_with(prefix)) return run;
    }
    ::Run* next = run->IsContainer() ? run->FirstChildRaw() : nullptr;
    for (::Run* up = run; !next && up != under; up = up->parent) next = up->NextRaw();
    run = next;
  }
  return nullptr;
}

// The first element below the run with the tag, in document order.
inline std::vector<::Run*> ChildrenOf(const ::Run* run) {
  std::vector<::Run*> out;
  for (::Run* child = run->Children()->First(); child; child = child->NextRaw()) out.push_back(child);
  return out;
}

inline ::Run* FirstOfTag(::Run* under, int tag) {
  for (::Run* child = under->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == tag) return child;
    if (child->IsContainer())
      if (::Run* found = FirstOfTag(child, tag)) return found;
  }
  return nullptr;
}

class TestTree {
 public:
  TestTree() : factory_(65536) {}
  ~TestTree() {
    for (::Run* top : tops_) factory_.Free(top);
  }
  TestTree(const TestTree&) = delete;
  TestTree& operator=(const TestTree&) = delete;

  RunFactory& Factory() { return factory_; }

  ::Run* Top() {
    ::Run* top = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    tops_.push_back(top);
    return top;
  }
  ::Run* Element(::Run* parent, int tag) { return Link(parent, factory_.CreateElement(tag, nullptr, nullptr)); }
  ::Run* ObjectElement(::Run* parent, int tag) {
    return Link(parent, factory_.CreateObjectElement(tag, nullptr, nullptr));
  }
  ::Run* EmptyTag(::Run* parent, int tag) {
    return Link(parent, factory_.CreateEmptyTag(tag, nullptr, nullptr, false));
  }
  ::Run* Text(::Run* parent, std::u16string_view chars) {
    ::Run* run = factory_.CreateText(1);
    if (!chars.empty()) run->InsertText(0, chars.data(), static_cast<int>(chars.size()));
    return Link(parent, run);
  }
  ::Run* Directive(::Run* parent, std::u16string_view markup) {
    ::Run* run = factory_.CreateDirective();
    run->AsDirective()->markup.SetString(markup.data(), static_cast<int>(markup.size()));
    return Link(parent, run);
  }
  ::Run* Verbatim(::Run* parent, std::u16string_view markup) {
    ::Run* run = factory_.CreateVerbatim();
    run->AsDirective()->markup.SetString(markup.data(), static_cast<int>(markup.size()));
    return Link(parent, run);
  }
  // A nested tree owned by host; its top is returned.
  ::Run* Nest(::Run* host) {
    ::Run* top = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    host->SetNestedTop(top);
    top->SetNestedHost(host);
    return top;
  }

 private:
  static ::Run* Link(::Run* parent, ::Run* run) {
    if (parent) parent->AppendChild(run);
    return run;
  }

  RunFactory factory_;
  std::vector<::Run*> tops_;
};
