// Reading query XML: the text is parsed as a page of its own, and the three
// elements that carry a query are picked out wherever they stand.
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/search/search_query.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"

namespace {

// Goes by the name registered for the tag id, with case ignored; a tag id that has no name matches
// nothing.
bool NameIs(const Run* run, const char16_t* name) {
  const char16_t* tagName = TagIdToName(run->tag);
  return tagName && CString(tagName).CompareNoCase(name) == 0;
}

// The attribute's value by name, case ignored (an XML parse keeps the case
// of names, so "action" is not the HTML ACTION); null when absent.
const char16_t* ValueOf(const Run* run, const char16_t* name) {
  const AttrEntry* cursor = run->attrs.entries;
  int id = 0;
  int valueId = 0;
  while (AttrList::NextEntry(cursor, &id, &valueId)) {
    const char16_t* attrName = AttrIdToName(id);
    // The first entry whose name matches decides. The empty string is only the fallback handed to
    // GetStringValue; null comes from the end of this function alone, so callers test for null to
    // learn that the attribute is missing.
    if (attrName && CString(attrName).CompareNoCase(name) == 0) return AttrList::GetStringValue(&run->attrs, id, u"");
  }
  return nullptr;
}

// Settings are written to the query while the walk is under way, but the condition is only
// remembered. found points into the parsed tree, so it has to be cloned before that tree is freed.
struct LoadQueryScanner : RunWalker {
  SearchQuery* query = nullptr;
  Run* found = nullptr;  // the first condition of a find element

  // An option changes only on the words true and false, in either case. matchcase="TRUE" stores 1,
  // while matchcase="1" or a missing attribute leaves the option as it was.
  void TakeOptions(const Run* run) {
    const struct {
      const char16_t* name;
      int* option;
    } options[] = {{u"matchcase", &query->options.matchCase},
                   {u"ignorewhitespace", &query->options.ignoreWhitespace},
                   {u"useregexp", &query->options.useRegExp},
                   {u"wholeword", &query->options.wholeWord}};
    for (const auto& entry : options) {
      const char16_t* value = ValueOf(run, entry.name);
      if (!value) continue;
      if (CString(value).CompareNoCase(u"true") == 0)
        *entry.option = 1;
      else if (CString(value).CompareNoCase(u"false") == 0)
        *entry.option = 0;
    }
  }

  // The action and the parameters differ when absent: a missing action keeps the present one, a
  // missing parameter becomes empty. A replace element with param1 alone therefore clears param2.
  void TakeReplace(const Run* run) {
    if (const char16_t* action = ValueOf(run, u"action")) query->replace.action = ActionCodeForName(action);
    const char16_t* param1 = ValueOf(run, u"param1");
    const char16_t* param2 = ValueOf(run, u"param2");
    query->replace.param1 = param1 ? param1 : u"";
    query->replace.param2 = param2 ? param2 : u"";
  }

  // Both elements are looked for among the empty-tag runs, the form <queryparams .../> gives. A
  // later one overwrites what an earlier one stored.
  static int OnEmpty(RunWalker* walker, Run* run, int, int, void*) {
    auto* self = static_cast<LoadQueryScanner*>(walker);
    if (NameIs(run, u"queryparams"))
      self->TakeOptions(run);
    else if (NameIs(run, u"replace"))
      self->TakeReplace(run);
    return kWalkContinue;
  }

  // Acts on entering a find and passes over its text children to the first element. With several
  // find elements, the last one that has an element child wins. Skipping the children keeps a find
  // nested in a condition from being taken for another query.
  static int OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
    auto* self = static_cast<LoadQueryScanner*>(walker);
    if (leaving || !NameIs(run, u"find")) return kWalkContinue;
    for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->kind == RUN_ELEMENT) {
        self->found = child;
        break;
      }
    }
    return kWalkSkipChildren;
  }
};

// Frees the blank text runs of a condition tree (the indentation of the file).
void RecycleWhitespace(Run* top, RunFactory& factory) {
  // Walks in document order without recursion and never visits top itself, so the caller's pointer
  // to it stays good.
  Run* run = top->FirstChildRaw();
  while (run && run != top) {
    // The follower is chosen before the run may be freed, since a freed run can no longer be asked
    // for its sibling.
    Run* next = nullptr;
    if (run->IsContainer() && run->FirstChildRaw()) {
      next = run->FirstChildRaw();
    } else {
      // With no child to go down to, climbs until some ancestor below top has a next sibling; none
      // means the walk is over.
      for (Run* at = run; at && at != top; at = at->parent) {
        if (Run* sibling = at->NextRaw()) {
          next = sibling;
          break;
        }
      }
    }
    if (run->IsText() && run->tag == TEXT_BLANK) {
      run->Unlink();
      factory.Free(run);
    }
    run = next;
  }
}

}  // namespace

// The settings take effect even when no condition is found; in that case the conditions the query
// already has are kept.
void SearchQuery::LoadQueryXML(const CString& text) {
  CZCorvelDoc scratch;
  Run* parsed = scratch.GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!parsed) return;
  HTMLParserContext parser(nullptr, nullptr, &scratch.GetParsingEncoder(), &scratch.GetRunFactory(),
                           &scratch.GetRunManager(), nullptr, nullptr, &scratch.GetDocTypeInfo());
  parser.ParseString(text, text.GetLength(), parsed, kParseMarkup | kParseXml, 0, 0);

  LoadQueryScanner scanner;
  scanner.query = this;
  scanner.callbacks[RUN_EMPTY_TAG] = LoadQueryScanner::OnEmpty;
  scanner.callbacks[RUN_ELEMENT] = LoadQueryScanner::OnElement;
  RunRange all;
  all.Set(parsed, kOffsetInsideStart, parsed, kOffsetInsideEnd, 2);
  scanner.Walk(all, nullptr);

  if (scanner.found) {
    Run* clone = nullptr;
    // Cloned with the query's own factory, because the parsed runs belong to the factory of
    // scratch, which ends with this function.
    if (factory_.Clone(scanner.found, &clone, TRUE) == S_OK && clone) {
      RecycleWhitespace(clone, factory_);
      clone->SetAttribute(QueryNames::Get().qconvertednls, u"true", nullptr);
      ReplaceConditions(clone);
    }
  }
  // Comes last: scanner.found points into this tree.
  scratch.GetRunFactory().Free(parsed);
}
