// Run trees for the tests of this folder, made with a real run factory, and
// a compact text form of a tree to compare them by: elements as NAME(...),
// empty tags as NAME/, text as its characters, directives as <!...>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/run_factory.h"
#include "engine/model/tag_registry.h"
#include "platform/base/utf.h"

// Builds small run trees and prints them as text. Top makes a root and notes it in tops_; the
// other makers create a run and append it to the given parent. The destructor hands only the roots
// to the factory's Free, so runs should be built under a root.
class MarkupTestTree {
 public:
  MarkupTestTree() : factory_(65536) {}
  // The body runs before the members are destroyed, so the factory still exists here.
  ~MarkupTestTree() {
    for (::Run* top : tops_) factory_.Free(top);
  }
  // A copy would hold the same roots, and they would be freed twice.
  MarkupTestTree(const MarkupTestTree&) = delete;
  MarkupTestTree& operator=(const MarkupTestTree&) = delete;

  RunFactory& Factory() { return factory_; }

  ::Run* Top() {
    ::Run* top = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    tops_.push_back(top);
    return top;
  }
  ::Run* Element(::Run* parent, int tag) { return Link(parent, factory_.CreateElement(tag, nullptr, nullptr)); }
  ::Run* EmptyTag(::Run* parent, int tag) {
    return Link(parent, factory_.CreateEmptyTag(tag, nullptr, nullptr, false));
  }
  ::Run* Text(::Run* parent, std::u16string_view chars) {
    ::Run* run = factory_.CreateText(1);
    // Empty text leaves an empty run, which adds nothing to the dump.
    if (!chars.empty()) run->InsertText(0, chars.data(), static_cast<int>(chars.size()));
    return Link(parent, run);
  }
  ::Run* Directive(::Run* parent, std::u16string_view markup) {
    ::Run* run = factory_.CreateDirective();
    run->AsDirective()->markup.SetString(markup.data(), static_cast<int>(markup.size()));
    return Link(parent, run);
  }

  // The container itself is not named, only its children. With tags named P and BR, a P holding
  // "x" followed by an empty BR gives "P(x)BR/".
  static std::string Dump(const ::Run* container) {
    std::string out;
    for (const ::Run* child = container->FirstChildRaw(); child; child = child->NextRaw()) DumpRun(child, out);
    return out;
  }

 private:
  static void DumpRun(const ::Run* run, std::string& out) {
    switch (run->kind) {
      case RUN_TEXT: {
        const TextRun* text = run->AsText();
        if (text->text) out += pl::ToUtf8(std::u16string_view(text->text, static_cast<size_t>(text->length)));
        break;
      }
      case RUN_DIRECTIVE:
        out += "<!" + pl::ToUtf8(run->AsDirective()->markup.View()) + ">";
        break;
      case RUN_EMPTY_TAG:
        out += pl::ToUtf8(TagIdToName(run->tag)) + "/";
        break;
      default:
        out += pl::ToUtf8(TagIdToName(run->tag)) + "(" + Dump(run) + ")";
        break;
    }
  }

  static ::Run* Link(::Run* parent, ::Run* run) {
    // A null parent leaves the run unattached.
    if (parent) parent->AppendChild(run);
    return run;
  }

  RunFactory factory_;
  std::vector<::Run*> tops_;
};
