// Run trees for the tests of this folder, made with a real run factory, and
// a compact text form of a tree to compare them by: elements as NAME(...),
// empty tags as NAME/, text as its characters, directives as <!...>.
#pragma once

#include <string>
#include <string_view>

#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/base/strings/utf.h"

class MarkupTestTree : public TestTree {
 public:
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
      case RUN_DIRECTIVE: out += "<!" + pl::ToUtf8(run->AsDirective()->markup.View()) + ">"; break;
      case RUN_EMPTY_TAG: out += pl::ToUtf8(TagIdToName(run->tag)) + "/"; break;
      default: out += pl::ToUtf8(TagIdToName(run->tag)) + "(" + Dump(run) + ")"; break;
    }
  }
};
