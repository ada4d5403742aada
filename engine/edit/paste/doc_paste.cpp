/*
 * Merges a detached tree of runs into a page at a range. InsertMarkupAtRange parses markup into a
 * temporary container and hands it to PasteRunTree, which empties the target range, strips what
 * the page may not take, sorts the tree's HTML, HEAD and BODY into their places and splices in the
 * rest. The steps pass one collapsed insertion range along and unlink or free runs of the tree as
 * they go, so the order in PasteRunTree matters. A step that must stop the paste throws a private
 * exception, which PasteRunTree turns into its HRESULT.
 */
#include "engine/edit/paste/doc_paste.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_selector.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/commands/range_elements.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/remove_range_context.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/edit/paste/splice_range_context.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

constexpr int kStyleWriteBackOpcode = 248;
constexpr int kSingleLineParagraphOpcode = 88;

// Abandons a paste with the code PasteRunTree answers.
struct PasteTreeException {
  HRESULT code;
};

// Both marks must be present, so an element with one written tag does not count. A null run
// answers false.
bool HasOmittedTags(const Run* run) {
  return run && run->internalAttrs.GetValue(ATTR_OMIT_START_TAG, nullptr) &&
         run->internalAttrs.GetValue(ATTR_OMIT_END_TAG, nullptr);
}

// A position held on the element itself counts, whatever its offset, as does one at any depth
// below it. A null element answers false, so a page without a HEAD or BODY needs no test at the
// call.
bool EndLiesIn(const RunPos& pos, const Run* element) {
  return element && (pos.run == element || pos.IsWithin(element) > 0);
}

// Borrowed pointers into the pasted tree. PasteRunTree sets html, head and body to null once it
// has freed the run, and its later steps read null as nothing left to place.
struct TreeParts {
  Run* html = nullptr;
  Run* head = nullptr;
  Run* body = nullptr;
  Run* title = nullptr;
};

// The first of each; a BODY's content is not searched.
void LocateParts(Run* container, TreeParts& parts) {
  for (Run* run = container->FirstChildRaw(); run; run = run->NextRaw()) {
    if (!run->IsTagged()) {
      // Untagged containers are looked through, so a part grouped below one is still found.
      if (run->IsContainer()) LocateParts(run, parts);
      continue;
    }
    if (run->tag == TAG_HTML && !parts.html) parts.html = run;
    if (run->tag == TAG_HEAD && !parts.head) parts.head = run;
    if (run->tag == TAG_TITLE && !parts.title) parts.title = run;
    if (run->tag == TAG_BODY) {
      if (!parts.body) parts.body = run;
      // A second BODY is not recorded, and it is passed over without a look inside just like the
      // first.
      continue;
    }
    if (run->IsContainer()) LocateParts(run, parts);
  }
}

// The application server's output and mail blocks: the groups that may
// not nest.
bool IsServerOutputGroup(const Run* run) {
  // The ids are looked up on the first call only and kept for later ones.
  static const int output = TagNameToId(u"bqoutput", false);
  static const int mail = TagNameToId(u"bqmail", false);
  return run && (run->kind == RUN_ELEMENT || run->kind == RUN_OBJECT_ELEMENT) &&
         (run->tag == output || run->tag == mail);
}

// A linked run is taken out of its parent first, so no neighbour is left pointing at freed memory.
// Null is accepted, which spares the callers a test.
void FreeRun(CorvelDoc& doc, Run* run) {
  if (!run) return;
  if (run->IsLinked()) run->Unlink();
  doc.GetRunFactory().Free(run);
}

// Children take the run's place, in order; the run is freed.
void Dissolve(CorvelDoc& doc, Run* run) {
  // The children have to move first: once FreeRun has unlinked the run, it has no place in the
  // parent left to give them.
  run->UnwrapChildren();
  FreeRun(doc, run);
}

// An empty text run counts as blank, since the loop finds nothing against it. A non-breaking space
// is not in the list and so counts as content.
bool IsSpaceOnlyText(const Run* run) {
  if (!run->IsText()) return false;
  const TextRun* text = run->AsText();
  for (int i = 0; i < text->length; ++i)
    if (text->text[i] != u' ' && text->text[i] != u'\t' && text->text[i] != u'\r' && text->text[i] != u'\n')
      return false;
  return true;
}

// The range inside the page's HEAD where head content goes: the end of its
// inside.
RunRange EndOfHead(Run* head) {
  RunRange end;
  end.Set(head, kOffsetInsideEnd, head, kOffsetInsideEnd, 2);
  return end;
}

// Equality is that of the declarations' text as the rules write it out, not of parsed values.
bool SameDeclarations(const Rule& a, const Rule& b) {
  CString first, second;
  a.GetDeclarationsText(first);
  b.GetDeclarationsText(second);
  return first == second;
}

// The class rule of the page's sheets for ".name" (the selector alone,
// exact); null when none. Sheets are read as they are met.
Rule* PageClassRule(StyleFolder& folder, const CString& selector) {
  // A folder's own sheet is asked before its children, depth first, so the first match in folder
  // order is the one returned. The root folder is not asked for a sheet of its own.
  if (folder.GetKind() != kStyleFolderRoot && folder.GetSheet())
    if (Rule* rule = folder.FindRule(selector)) return rule;
  for (int i = 0; i < folder.GetChildCount(); ++i)
    if (StyleFolder* child = folder.GetChild(i))
      if (Rule* rule = PageClassRule(*child, selector)) return rule;
  return nullptr;
}

// Works as a range edit over the whole BODY run, then leaves the kept selection as a caret at the
// start of the page BODY's inside. A page without a BODY has nothing to receive the attributes,
// which counts as success. The pasted BODY must still exist here, so PasteRunTree dissolves it
// only afterwards.
HRESULT MergeBodyAttributes(CorvelDoc& doc, Run* pastedBody) {
  Run* pageBody = doc.GetBodyRun();
  if (!pageBody) return S_OK;
  RunRange span;
  span.SetRunSpan(pageBody, pageBody);
  doc.BeginReformatBatch();
  doc.BeginRangeEdit(span);
  pageBody->attrs.MergeFrom(pastedBody->attrs);
  doc.CommitRangeEdit(span, 1, 0);
  doc.EndReformatBatch();
  RunRange caret;
  caret.Set(pageBody, kOffsetInsideStart, pageBody, kOffsetInsideStart, 2);
  doc.SetKeptSelection(caret);
  return S_OK;
}

}  // namespace

// Works on a copy, so the caller's target stays as it was. insertion gets a value on every path:
// the expanded range at first, then the collapsed place once the removal has succeeded or proved
// unnecessary.
HRESULT DeleteRangeForPaste(CorvelDoc& doc, const RunRange& target, RunRange& insertion) {
  RunRange range = target;
  ExpandRangeToActiveContentGroup(range);
  insertion = range;
  if (!range.start.run || !range.end.run) return E_INVALIDARG;
  // Ends that normalize to the same position are a caret, even when they are held on different
  // runs, and no edit is performed for one.
  if (RunPos::SameNormalized(range.start, range.end)) {
    insertion.end = insertion.start;
    return S_OK;
  }
  RemoveRangeContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                             range, &doc, true, nullptr);
  const HRESULT result = doc.PerformEdit(&context);
  // When the context reports that it had already changed something, the failure is answered as
  // plain E_FAIL; otherwise the edit's own code is passed on.
  if (FAILED(result)) return context.Changed() ? E_FAIL : result;
  // The commit's white-space fix-up may have freed the text the context's
  // result names; the selection it committed follows that.
  doc.GetSelection(&insertion);
  insertion.end = insertion.start;
  return S_OK;
}

// Narrows a list of names: it gathers the maps that images in the range use, then strikes out
// those an image outside uses too. With #a and #b used inside and #A used outside, only map b is
// removed, since names are compared without case. This has to run before the range is deleted,
// while its images can still be found.
void RemoveOrphanedImageMaps(CorvelDoc& doc, RunRange& range) {
  if (!range.start.run || RunPos::SameNormalized(range.start, range.end)) return;
  std::vector<CString> names;
  const std::vector<Run*> inside = ElementsInRange(range, TAG_IMG);
  for (Run* image : inside) {
    CString name = image->GetAttribute(ATTR_USEMAP, u"", false);
    // USEMAP refers to a map as a fragment, so "#nav" is cut to "nav" to match the map's NAME.
    if (name.GetAt(0) == u'#') name = name.Mid(1);
    if (!name.IsEmpty()) names.push_back(name);
  }
  if (names.empty()) return;
  for (Run* image : ElementsBelow(doc.GetRootRun(), TAG_IMG)) {
    if (std::find(inside.begin(), inside.end(), image) != inside.end()) continue;
    CString name = image->GetAttribute(ATTR_USEMAP, u"", false);
    if (name.GetAt(0) == u'#') name = name.Mid(1);
    // An outside image without a USEMAP gives an empty name, which strikes out nothing because
    // empty names were not collected above.
    std::erase_if(names, [&](const CString& n) { return n.CompareNoCase(name) == 0; });
  }
  const std::vector<Run*> mapsInside = ElementsInRange(range, TAG_MAP);
  for (Run* map : ElementsBelow(doc.GetRootRun(), TAG_MAP)) {
    // Maps inside the range are left alone here, because the deletion of the range takes them
    // along.
    if (std::find(mapsInside.begin(), mapsInside.end(), map) != mapsInside.end()) continue;
    const CString name = map->GetAttribute(ATTR_NAME, u"", false);
    const bool orphaned =
        std::any_of(names.begin(), names.end(), [&](const CString& n) { return n.CompareNoCase(name) == 0; });
    if (!orphaned) continue;
    RunRange span;
    span.SetRunSpan(map, map);
    // The range is the removal's result, kept on its content; the commit
    // moves it off the blank text its white-space fix-up frees.
    RemoveRangeContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), span,
                               range, &doc, true, nullptr);
    if (SUCCEEDED(doc.PerformEdit(&context))) doc.GetSelection(&range);
  }
}

void UnwrapTemplateInstanceMarkup(CorvelDoc& doc, Run* container) {
  // The list is taken once, before the first run goes. Dissolving a run moves its children up and
  // frees only the run itself, so nested entries later in the list are still valid.
  for (Run* run : ElementsBelow(container, 0))
    if (doc.IsTemplateInstanceMarkupRun(run)) Dissolve(doc, run);
}

void UnwrapFontElements(CorvelDoc& doc, Run* container) {
  for (Run* run : ElementsBelow(container, TAG_FONT)) Dissolve(doc, run);
}

// Takes children from the front and places each after the one before, so the pasted order is kept.
// The container ends up empty but is not freed; that stays with the caller.
HRESULT MergeIntoHead(CorvelDoc& doc, const RunRange& target, Run* container) {
  Run* head = doc.GetHeadRun();
  // An empty container is an error here, which is why PasteRunTree looks for a first child before
  // each call.
  if (!container || !container->FirstChildRaw() || !head || !EndLiesIn(target.start, head)) return E_FAIL;
  RunRange span;
  span.SetRunSpan(head, head);
  doc.BeginRangeEdit(span);
  RunPos place = target.start;
  Run* pageTitle = doc.GetTitleRun();
  while (Run* child = container->FirstChildRaw()) {
    child->Unlink();
    // A page has one title: the pasted page's replaces it.
    if (child->tag == TAG_TITLE && child->IsTagged() && pageTitle && pageTitle != child) {
      if (place.run == pageTitle || place.IsWithin(pageTitle) > 0) place.SetAfterRun(pageTitle);
      child->InsertBeforeSibling(pageTitle);
      pageTitle->Unlink();
      doc.GetRunFactory().Free(pageTitle);
      // The new title counts as the page's from here on, so a later TITLE in the same container
      // replaces it in turn and the last one stays.
      pageTitle = child;
      continue;
    }
    if (FAILED(doc.GetRunFactory().InsertRunAtPos(place, child, 0))) {
      // A run the position does not accept is not dropped: it goes to the end of HEAD, and the
      // children after it follow it there.
      head->AppendChild(child);
    }
    place.SetAfterRun(child);
  }
  // The page's title may have been freed and replaced above, so the structure cache is rebuilt
  // before the edit is committed.
  doc.RebuildStructureCache(2);
  doc.CommitRangeEdit(span, 1, 0);
  doc.SetModifiedFlag(TRUE);
  return S_OK;
}

HRESULT CheckServerMarkupNesting(CorvelDoc&, const RunRange& target, Run* tree) {
  const auto groupAround = [](Run* at) {
    // The climb starts at the given run itself, so a group handed in directly also answers true.
    for (; at; at = at->parent)
      if (IsServerOutputGroup(at)) return true;
    return false;
  };
  const bool targetInGroup = groupAround(target.start.GetContainer()) || groupAround(target.end.GetContainer());
  for (Run* element : ElementsBelow(tree, 0)) {
    if (!IsServerOutputGroup(element)) continue;
    // The element's parent is passed, not the element, which would find itself. An element
    // standing directly below the tree has no group of the tree above it, so the climb is skipped.
    if (targetInGroup || (element->parent != tree && groupAround(element->parent))) return kPasteNestedServerMarkup;
  }
  return S_OK;
}

bool MergeImpliedTags(CorvelDoc& doc, Run* first, Run* second) {
  if (!first || !second || first == second || !first->IsImpliedElement()) return false;
  if (second->NextRaw() == first) return false;
  Dissolve(doc, first);
  return true;
}

// Indexes the pasted rules by class, finds the elements that use each class, then settles one name
// per class: the pasted name, that of an equal rule in the page, a numbered variant or a generated
// one. Rules that no element uses are left behind. There is no result to report, and style
// exceptions end here, so they do not stop the paste.
void MergePastedClassStyles(CorvelDoc& doc, const CString& styleText, Run* tree) {
  if (styleText.IsEmpty() || !tree) return;
  std::shared_ptr<StyleFolder> root;
  try {
    root = doc.GetStyleLookupTable().GetStyleFolder(false);
  } catch (const StyleFolder::Exception&) {
    return;
  }
  if (!root) return;
  // New rules go into the page's first embedded sheet.
  StyleFolder* sheetFolder = nullptr;
  for (int i = 0; i < root->GetChildCount() && !sheetFolder; ++i)
    if (root->GetChildKind(i) == kStyleFolderEmbedded) sheetFolder = root->GetChild(i);
  StyleParser::UnderConstructionStack stack(styleText);
  // Owns the pasted rules. rulesByClass keeps bare pointers into it, so it has to live until the
  // last rule has been copied.
  std::unique_ptr<StyleSheet> sheet;
  if (!StyleParser::ParseStyleSheet(stack, sheet) || !sheet) return;

  // Pasted rules by the class they style alone.
  std::map<CString, std::vector<Rule*>> rulesByClass;
  for (int i = 0; i < sheet->GetRuleCount(); ++i) {
    Rule* rule = sheet->GetRule(i);
    CString name;
    // Keys carry the dot, as in ".note", so they serve directly as selectors. Several rules for
    // one class are kept together in sheet order.
    if (rule && rule->GetClassName(name)) rulesByClass[u"." + name].push_back(rule);
  }
  std::map<CString, std::vector<Run*>> users;
  for (Run* element : ElementsBelow(tree, 0)) {
    const char16_t* value = element->GetAttribute(ATTR_CLASS, nullptr, false);
    if (!value || !*value) continue;
    const CString selector = u"." + CString(value);
    if (rulesByClass.count(selector)) users[selector].push_back(element);
  }
  const CString prefix = GetPasteServices().autoCreatedStylePrefix;
  bool added = false;
  try {
    for (auto& [selector, elements] : users) {
      const std::vector<Rule*>& pasted = rulesByClass[selector];
      const bool autoCreated = IsAutoCreatedClassName(selector.View(), prefix.View());
      CString chosen = selector;
      bool needsRules = true;
      Rule* existing = PageClassRule(*root, selector);
      // A generated name can be swapped freely, so an equal rule in the page's sheet may stand in
      // under its own name. If pasted ".style3" has the declarations of the page's ".style1", the
      // elements become style1 and no rule is added. This is tried only when the class has a
      // single pasted rule.
      if (autoCreated && pasted.size() == 1) {
        if (sheetFolder && sheetFolder->GetSheet()) {
          if (Rule* same = sheetFolder->FindClassRuleWithDeclarations(*pasted[0]->GetDeclarations(), nullptr)) {
            CString name;
            if (same->GetClassName(name)) {
              chosen = u"." + name;
              needsRules = false;
            }
          }
        }
      }
      // The page already has a rule of this name. A single pasted rule with equal declarations is
      // shared and nothing is written. Otherwise a generated name is emptied, which later asks the
      // sheet for a fresh one, and any other name is numbered.
      if (needsRules && existing) {
        if (pasted.size() == 1 && SameDeclarations(*existing, *pasted[0])) {
          needsRules = false;
        } else if (autoCreated) {
          chosen.Empty();
        } else {
          chosen.Empty();
          // If ".note" clashes, ".note1", ".note2" and so on are tried. The first free name wins,
          // or the first whose rule equals the pasted one, so pasting the same ".note" again finds
          // ".note1" and reuses it instead of adding ".note2". With every number taken, chosen
          // stays empty and a generated name is used.
          for (int n = 1; n <= 99999; ++n) {
            CString candidate;
            candidate.Format(u"%s%d", selector.GetString(), n);
            Rule* rule = PageClassRule(*root, candidate);
            if (!rule) {
              chosen = candidate;
              break;
            }
            if (pasted.size() == 1 && SameDeclarations(*rule, *pasted[0])) {
              chosen = candidate;
              needsRules = false;
              break;
            }
          }
        }
      }
      // Without a sheet of its own to write to, the page keeps the name.
      if (needsRules && !sheetFolder) {
        needsRules = false;
        chosen = selector;
      }
      if (needsRules) {
        for (Rule* rule : pasted) {
          CString declarations;
          rule->GetDeclarationsText(declarations);
          Rule* made = chosen.IsEmpty() ? sheetFolder->MakeAutoClassRule(prefix, declarations)
                                        : sheetFolder->CreateRule(chosen, declarations);
          if (!made) continue;
          added = true;
          // The first rule made settles the generated name. Further rules of the same class are
          // then created under that name, so the class stays together.
          if (chosen.IsEmpty()) {
            CString name;
            if (made->GetClassName(name)) chosen = u"." + name;
          }
        }
      }
      if (!chosen.IsEmpty() && chosen != selector) {
        // Mid(1) drops the selector's dot, since the CLASS attribute holds the bare name.
        for (Run* element : elements) element->SetAttributeString(ATTR_CLASS, chosen.Mid(1), nullptr);
      }
    }
    // Written back once, after all the classes. added is set only after sheetFolder has made a
    // rule, so the pointer is not null here.
    if (added) sheetFolder->WriteBackToDocument(kStyleWriteBackOpcode);
  } catch (const StyleFolder::Exception&) {
    // A sheet that cannot be written keeps the pasted names unstyled.
  }
}

// The order is: empty the range, check nesting, strip, move head and body parts, settle class
// names, splice. Classes are settled before the splice, while the pasted elements still stand
// together under content and can be renamed there. The unnamed parameter is not read.
HRESULT PasteRunTree(CorvelDoc& doc, RunRange& range, Run* tree, bool wholePage, int insertMode, int,
                     const CString& styleText) {
  if (!tree || !range.start.run || !range.end.run) return E_INVALIDARG;
  Run* pageHead = doc.GetHeadRun();
  Run* pageBody = doc.GetBodyRun();
  // Asked before the deletion, while the range still has both its ends. Without wholePage both
  // flags are false.
  const bool headPaste = wholePage && EndLiesIn(range.start, pageHead) && EndLiesIn(range.end, pageHead);
  const bool bodyPaste = wholePage && EndLiesIn(range.start, pageBody) && EndLiesIn(range.end, pageBody);
  try {
    doc.BeginReformatBatch();
    RemoveOrphanedImageMaps(doc, range);
    RunRange insertion;
    const HRESULT deleted = DeleteRangeForPaste(doc, range, insertion);
    // Closed before the result is looked at, so that a failed deletion does not leave the batch
    // open.
    doc.EndReformatBatch();
    if (FAILED(deleted)) throw PasteTreeException{deleted};
    // Tested against the place the deletion left, not against the range first given.
    if (const HRESULT nesting = CheckServerMarkupNesting(doc, insertion, tree)) throw PasteTreeException{nesting};

    UnwrapTemplateInstanceMarkup(doc, tree);
    // In a template or an instance, when the insertion already stands in a FONT, the pasted FONT
    // elements give way to their children, so none is nested in another there.
    if ((doc.IsTemplate() || doc.IsTemplateInstance()) && insertion.start.FindEnclosingTag(TAG_FONT, false) &&
        insertion.end.FindEnclosingTag(TAG_FONT, false))
      UnwrapFontElements(doc, tree);

    TreeParts parts;
    LocateParts(tree, parts);
    if (parts.html && parts.head) {
      // An HTML the parser only implied brings no markup: its children
      // stand in the tree as the other parts.
      if (MergeImpliedTags(doc, parts.html, parts.head)) parts.html = nullptr;
    }
    // The run whose children are spliced in at the end: the tree itself or, when a fragment has a
    // BODY, that BODY alone.
    Run* content = tree;
    if (wholePage) {
      TagNestingState nesting(&WritingTagRules());
      nesting.ResetToTag(TAG_BODY);
      if (!headPaste && parts.head && HasOmittedTags(parts.head)) {
        // Content the parser put into an implied head that a body may hold.
        while (Run* last = parts.head->LastChildRaw()) {
          // Runs are taken from the back and each is put in front of the one before, which keeps
          // their order. For a head of A, B, C where BODY refuses A, C moves, then B before it,
          // and A stays. The first refusal ends the loop.
          if (last->IsTagged() ? !nesting.CanContain(last->tag) : !nesting.CanContainRun(last)) break;
          last->Unlink();
          if (parts.body)
            parts.body->InsertFirstChild(last);
          else
            last->InsertAfterSibling(parts.head);
        }
      }
      if (parts.head && !headPaste) {
        if (pageHead && parts.head->FirstChildRaw()) {
          // In a page with locked regions the head content goes where the
          // head may be edited (an instance's head region), else to its end.
          RunRange target = EndOfHead(pageHead);
          if (doc.GetDeferredUpdateCount() == 0) {
            if (LockedRegionQueries* locked = doc.GetLockedRegionSet()) {
              // A copy is clipped, so target still names the end of HEAD when the clipped range is
              // not accepted.
              RunRange clipped = target;
              if (locked->ClipRangeToEditable(&clipped, 2, 0, 0, 0) != 3 && EndLiesIn(clipped.start, pageHead) &&
                  EndLiesIn(clipped.end, pageHead))
                target = clipped;
            }
          }
          const HRESULT merged = MergeIntoHead(doc, target, parts.head);
          if (FAILED(merged)) throw PasteTreeException{merged};
        }
        // A head with nothing in it has nothing to merge; it is not a failure.
        FreeRun(doc, parts.head);
        parts.head = nullptr;
      } else if (parts.body && !bodyPaste && pageBody) {
        // The range does not lie wholly in the page's BODY, so the pasted body content goes to the
        // start of that BODY instead of to the range. Taking the last child and inserting it first
        // keeps the order.
        RunRange start;
        start.Set(pageBody, kOffsetInsideStart, pageBody, kOffsetInsideStart, 2);
        doc.BeginRangeEdit(start);
        while (Run* last = parts.body->LastChildRaw()) {
          last->Unlink();
          pageBody->InsertFirstChild(last);
        }
        doc.CommitRangeEdit(start, 1, 0);
        doc.SetKeptSelection(insertion);
        // A HEAD still present at this point means a head paste. Its children take its place, to
        // be merged into the page's HEAD below.
        if (parts.head) {
          Dissolve(doc, parts.head);
          parts.head = nullptr;
        }
      }
      if (parts.body) {
        // A BODY whose start tag was left out has no written attributes, so the page's BODY is not
        // touched for it.
        if (!parts.body->internalAttrs.GetValue(ATTR_OMIT_START_TAG, nullptr)) MergeBodyAttributes(doc, parts.body);
        Dissolve(doc, parts.body);
        parts.body = nullptr;
      }
      if (parts.html) {
        // The children are judged as content of the element they will land in: HEAD for a head
        // paste, BODY otherwise.
        if (headPaste) nesting.ResetToTag(TAG_HEAD);
        // Starts at the HTML run and moves along, so the children line up behind it in their order
        // and stand in its place once it is freed.
        Run* previous = parts.html;
        while (Run* child = parts.html->FirstChildRaw()) {
          child->Unlink();
          // Only blank text is let go: content the page cannot hold there
          // is left to the splice, which refuses the paste rather than lose
          // it.
          const bool refused = child->IsTagged() ? !nesting.CanContain(child->tag) : !nesting.CanContainRun(child);
          if (refused && IsSpaceOnlyText(child)) {
            doc.GetRunFactory().Free(child);
            continue;
          }
          child->InsertAfterSibling(previous);
          previous = child;
        }
        FreeRun(doc, parts.html);
        parts.html = nullptr;
      }
    } else if (parts.body) {
      content = parts.body;
    }

    MergePastedClassStyles(doc, styleText, content);

    // Stays S_OK when the steps above have placed everything and content is empty; range is then
    // not set again.
    HRESULT result = S_OK;
    if (content->FirstChildRaw()) {
      if (headPaste) {
        result = MergeIntoHead(doc, insertion, content);
        if (FAILED(result)) throw PasteTreeException{result};
        doc.GetRunFactory().FreeChildren(content);
      } else {
        // The splice splits what the content may not stand in.
        RunPos position = insertion.start;
        const auto resultRange =
            insertMode == kInsertSelectsContent ? SpliceRangeContext::kSelectInserted : SpliceRangeContext::kCaretAfter;
        SpliceRangeContext splice(WritingTagRules(), WritingTagRules(), doc.GetWritingEncoder(), doc.GetRunFactory(),
                                  DocRunManager(doc), position, content, nullptr, resultRange, false);
        result = doc.PerformEdit(&splice);
        if (SUCCEEDED(result)) doc.GetSelection(&range);
      }
    }
    const PasteServices& services = GetPasteServices();
    // An optional service: it is skipped when either function is not set. The conversion runs only
    // after a successful paste, as an edit of its own around the current selection.
    if (SUCCEEDED(result) && services.roleUsesCssForSingleLineParagraphs &&
        services.roleUsesCssForSingleLineParagraphs() && services.convertSingleLineParagraphs) {
      RunRange selection;
      doc.GetSelection(&selection);
      doc.BeginEdit(selection, EditDescriptor(kSingleLineParagraphOpcode));
      services.convertSingleLineParagraphs(&doc, 1);
      doc.EndEdit();
    }
    return result;
  } catch (const PasteTreeException& abandon) {
    // Only the refusals thrown above become a return code; an exception of another type passes
    // through to the caller.
    return abandon.code;
  }
}

// The runs come from the document's own factory, so they can later be moved into the page or freed
// there. Empty markup succeeds without a parser being set up, and each nonzero parser result is
// answered as E_FAIL.
HRESULT ParseMarkupIntoRun(CorvelDoc& doc, Run* container, const CString& markup, int contextTag) {
  if (!container || !container->IsContainer()) return E_INVALIDARG;
  if (markup.IsEmpty()) return S_OK;
  HTMLParserContext parser(nullptr, nullptr, &doc.GetParsingEncoder(), &doc.GetRunFactory(), &doc.GetRunManager(),
                           nullptr, nullptr, &doc.GetDocTypeInfo());
  const int result =
      parser.ParseBuffer(markup, markup.GetLength(), container, contextTag, kParseMarkup, 0, false, false, 0);
  return result == 0 ? S_OK : E_FAIL;
}

// The container is owned here and freed on success and failure alike, after the paste has moved
// out what it placed. wholePage is passed as false, so a BODY in the markup gives its content but
// not its attributes. A failed parse skips the paste.
HRESULT InsertMarkupAtRange(CorvelDoc& doc, RunRange& range, const CString& markup, int insertMode,
                            const CString& styleText) {
  Run* fragment = doc.GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return E_OUTOFMEMORY;
  HRESULT result = ParseMarkupIntoRun(doc, fragment, markup, TAG_BODY);
  if (SUCCEEDED(result)) result = PasteRunTree(doc, range, fragment, false, insertMode, 1, styleText);
  doc.GetRunFactory().Free(fragment);
  return result;
}
