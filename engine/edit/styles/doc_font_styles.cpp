/*
 * Moves bold and italic between automatically named classes of the page's style sheets and tags in
 * the text, and tidies the sheets afterwards. ConvertClassStylesToTags replaces such classes with
 * tags inside the element, and ConvertTagsToClassStyles goes the other way by changing the class
 * rule or switching to one that already fits. Both collect their elements before changing any, and
 * keep the selection off runs they are about to unwrap. RemoveUnusedClassRules drops automatic
 * rules no element uses, and WriteBackPageSheets writes the sheets back in an undo step of its
 * own. Edits nest as BeginEdit, BeginRangeEdit, changes, CommitRangeEdit, EndEdit.
 */
#include "engine/edit/styles/doc_font_styles.h"

#include <set>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/edit/styles/class_usage.h"
#include "engine/edit/styles/collect_scanners.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/edit/styles/style_property_removal.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "foundation/strings/whitespace_text.h"

namespace {

constexpr int kOpcodeStyleCleanUp = 252;

// Takes just the embedded sheets that have a run in the page, so callers may use GetRun() without
// a null test. The pointers are plain ones, and callers hold the root folder while they use them.
std::vector<StyleFolder*> PageSheets(StyleFolder& root) {
  std::vector<StyleFolder*> sheets;
  for (int i = 0; i < root.GetChildCount(); ++i)
    if (root.GetChildKind(i) == kStyleFolderEmbedded && root.GetChild(i)->GetRun()) sheets.push_back(root.GetChild(i));
  return sheets;
}

// The name comes without its dot. A rule without declarations counts as not found, so callers can
// use GetDeclarations() unchecked.
Rule* ClassRuleIn(StyleFolder& folder, const CString& name, StyleFolder** found) {
  int index = 0;
  Rule* rule = nullptr;
  if (!folder.FindRuleForSelector(CString(u".") + name, found, &index, &rule) || !rule || !rule->GetDeclarations())
    return nullptr;
  return rule;
}

bool DeclaresValue(const DeclarationList& list, int propertyId, const char16_t* keyword) {
  const Declaration* declaration = list.FindDeclaration(propertyId);
  if (!declaration) return false;
  CString value;
  declaration->GetValueText(value);
  return value.CompareNoCase(keyword) == 0;
}

// Adds up over several classes of one element: a bold class and an italic class together set both.
struct BoldItalic {
  bool bold = false;
  bool italic = false;
};

// Exactly bold, exactly italic, or exactly both.
bool OnlyBoldItalic(const DeclarationList& list, BoldItalic& said) {
  const bool bold = DeclaresValue(list, kPropertyFontWeight, u"bold");
  const bool italic = DeclaresValue(list, kPropertyFontStyle, u"italic");
  // The count must equal the number of matches, so anything else in the rule refuses it: bold with
  // a colour has 2 declarations but 1 match. A refused rule leaves the collected flags as they
  // were.
  if (list.GetCount() != (bold ? 1 : 0) + (italic ? 1 : 0) || list.GetCount() == 0) return false;
  said.bold = said.bold || bold;
  said.italic = said.italic || italic;
  return true;
}

// Looks at all depths, so a block inside an inline child counts as well.
bool ElementHoldsBlock(const Run* element) {
  for (const Run* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->IsBlockElement(false) || ElementHoldsBlock(child)) return true;
  return false;
}

// The range of the element a style for the range goes on, with its ends
// moved out of the elements they start or end in (BODY excepted).
RunRange TightenedForStyles(CorvelDoc& doc, const RunRange& range) {
  RunRange tight = range;
  TightenRunRange(tight.start, tight.end);
  RunRange target;
  if (GetStyleTargetRange(tight, &target, DocTagRules(doc), false) == 1) tight = target;
  while (tight.start.run && tight.start.offset == kOffsetInsideStart && tight.start.run->kind == RUN_ELEMENT &&
         tight.start.run->tag != TAG_BODY)
    tight.start.Set(tight.start.run, kOffsetBefore);
  while (tight.end.run && tight.end.offset == kOffsetInsideEnd && tight.end.run->kind == RUN_ELEMENT &&
         tight.end.run->tag != TAG_BODY)
    tight.end.Set(tight.end.run, kOffsetAfter);
  return tight;
}

// The range edit covers the element when the range lies inside one.
RunRange EditRangeFor(const RunRange& tight) {
  // With both ends in one container the edit takes in the container itself, because its class
  // attribute may change or it may be unwrapped. BODY is left out of this, and the range then
  // stays as it is.
  Run* container = tight.start.GetContainer();
  if (container && container == tight.end.GetContainer() && container->kind == RUN_ELEMENT &&
      container->tag != TAG_BODY)
    return RunRange(RunPos{container, kOffsetBefore}, RunPos{container, kOffsetAfter}, 1);
  return tight;
}

// Gathers the runs into a list first, so that callers can wrap and unwrap without disturbing a
// walk in progress. The list is in document order, parents before their children.
std::vector<Run*> CollectElements(const RunRange& range, bool (*accept)(Run*)) {
  struct Scanner : CollectTagScanner {
    bool (*test)(Run*);
    bool AcceptElement(Run* run) override { return test(run); }
  } scanner;
  scanner.test = accept;
  scanner.Scan(range);
  std::vector<Run*> elements;
  while (Run* run = scanner.Results().Pop()) elements.push_back(run);
  return elements;
}

void WrapContent(CorvelDoc& doc, Run* element, int tag) {
  // The range lies inside the element, so the new tag goes around its content and the element
  // stays outermost.
  RunRange inside(RunPos{element, kOffsetInsideStart}, RunPos{element, kOffsetInsideEnd}, 1);
  WrapRangeInElement(doc, inside, tag, false);
}

}  // namespace

// Gives three outcomes: no root when the folder cannot be had, a root without a sheet when no
// embedded sheet is usable, or a root with the first usable one.
PageStyleSheet FindPageStyleSheet(CorvelDoc& doc) {
  PageStyleSheet page;
  try {
    page.root = doc.GetStyleLookupTable().GetStyleFolder(true);
  } catch (const StyleFolder::Exception&) {
    return page;
  }
  if (!page.root) return page;
  for (StyleFolder* sheet : PageSheets(*page.root)) {
    if (sheet->IsInLockedRegion()) continue;
    try {
      // A sheet that gives null or throws is passed over, and the next one gets its chance.
      if (!sheet->GetOrCreateSheet()) continue;
    } catch (const StyleFolder::Exception&) {
      continue;
    }
    page.sheet = sheet;
    break;
  }
  return page;
}

bool RemoveUnusedClassRules(CorvelDoc& doc) {
  std::shared_ptr<StyleFolder> root;
  try {
    root = doc.GetStyleLookupTable().GetStyleFolder(true);
  } catch (const StyleFolder::Exception&) {
    return false;
  }
  if (!root) return false;
  // The prefix limits the removal to automatically named classes; rules under other names stay
  // even when unused.
  const CString prefix = AutoCreatedClassPrefix();
  // The page is walked once for the class names its elements use.
  std::set<CString> used;
  ForEachClassName(doc.GetRootRun(), [&](const CString& name) {
    // Names are lower-cased here and again at the lookup below, so a class written as Big in the
    // page keeps a rule for .big.
    CString folded = name;
    folded.MakeLower();
    used.insert(folded);
  });
  bool removed = false;
  for (StyleFolder* sheet : PageSheets(*root)) {
    if (sheet->IsInLockedRegion()) continue;
    try {
      // Counts down because a removal shifts the rules after it: taking out rule 3 leaves 0 to 2
      // where they were.
      for (int i = sheet->GetRuleCount() - 1; i >= 0; --i) {
        const Rule* rule = sheet->GetRuleAt(i);
        CString name;
        if (!rule || !rule->GetClassName(name, &prefix)) continue;
        name.MakeLower();
        if (used.count(name)) continue;
        // The call stands before the ||, so it still runs once an earlier removal has set the
        // flag.
        removed = sheet->RemoveRule(rule) || removed;
      }
    } catch (const StyleFolder::Exception&) {
      continue;  // a sheet that cannot be read or changed keeps its rules
    }
  }
  return removed;
}

void WriteBackPageSheets(CorvelDoc& doc, StyleFolder& root, const RunRange& selection) {
  // The step saves the common container of the STYLE elements for undo.
  Run* common = nullptr;
  for (StyleFolder* sheet : PageSheets(root)) {
    Run* parent = sheet->GetRun()->GetParent();
    // Two sheets in HEAD give HEAD. One in HEAD and one in BODY give the root run, which stays the
    // answer for the sheets that follow.
    common = !common || common == parent ? parent : doc.GetRootRun();
  }
  if (!common) return;
  const RunRange styles(RunPos{common, kOffsetInsideStart}, RunPos{common, kOffsetInsideEnd}, 1);
  // Labelled as a write of styles: the selection-only label would save
  // nothing for undo.
  if (FAILED(doc.BeginEdit(selection, EditDescriptor(kStyleEditWriteStyles)))) return;
  doc.BeginRangeEdit(styles);
  for (StyleFolder* sheet : PageSheets(root)) {
    if (sheet->IsInLockedRegion()) continue;  // never changed here
    // Each sheet has its own try, so one failure neither holds back the other sheets nor skips the
    // commit and EndEdit below.
    try {
      sheet->WriteBack();
    } catch (const StyleFolder::Exception&) {
      // The sheet keeps its text; the page's own model still shows the
      // change.
    }
  }
  doc.CommitRangeEdit(selection, 1, 0);
  doc.EndEdit();
  // Comes after the write, so that styles looked up from now on are worked out from the changed
  // sheets.
  doc.GetStyleLookupTable().InvalidateStyles();
}

// Changes an element just when at least one of its classes says nothing but bold, italic or both.
// The answer is false when no element changed, though the edit has still been opened and closed.
bool ConvertClassStylesToTags(CorvelDoc& doc, const RunRange& range, StyleFolder* folder) {
  if (!folder || !range.start.run || !range.end.run) return false;
  RunRange selection = range;
  const RunRange tight = TightenedForStyles(doc, range);
  RunRange edit = EditRangeFor(tight);
  if (FAILED(doc.BeginEdit(tight, EditDescriptor(kOpcodeStyleCleanUp)))) return false;
  doc.BeginRangeEdit(edit);
  const int boldTag = RoleUsesStrongAndEm() ? TAG_STRONG : TAG_B;
  const int italicTag = RoleUsesStrongAndEm() ? TAG_EM : TAG_I;
  bool changed = false;
  // Walks the edit range and not the tight one, so that the element around the selection is
  // examined too.
  const std::vector<Run*> elements = CollectElements(edit, [](Run* run) {
    return run->kind == RUN_ELEMENT && run->GetAttribute(ATTR_CLASS, nullptr, false) != nullptr;
  });
  for (Run* element : elements) {
    // B, I, STRONG and EM are inline tags and must not be wrapped around blocks, so such an
    // element keeps its classes.
    if (ElementHoldsBlock(element)) continue;
    CStringArray names;
    SplitWhitespaceTokens(CString(element->GetAttribute(ATTR_CLASS, nullptr, false)), names);
    std::vector<CString> kept;
    BoldItalic said;
    for (INT_PTR i = names.GetSize() - 1; i >= 0; --i) {
      StyleFolder* found = nullptr;
      const Rule* rule = ClassRuleIn(*folder, names[i], &found);
      // OnlyBoldItalic stands last because it writes to the collected flags; a class that fails
      // the earlier tests must not add to them.
      if (rule && IsAutoClassOfPageSheet(found, CString(u".") + names[i]) &&
          OnlyBoldItalic(*rule->GetDeclarations(), said))
        continue;
      // The names are read from the last to the first, so inserting at the front restores their
      // order: "a x b" without x becomes "a b".
      kept.insert(kept.begin(), names[i]);
    }
    if (kept.size() == static_cast<size_t>(names.GetSize())) continue;
    changed = true;
    CString classes;
    for (const CString& name : kept) classes += (classes.IsEmpty() ? CString() : CString(u" ")) + name;
    if (classes.IsEmpty())
      element->RemoveAttribute(ATTR_CLASS);
    else
      element->SetAttributeString(ATTR_CLASS, classes, nullptr);
    // Italic goes in first, so that bold ends outside it.
    if (said.italic) WrapContent(doc, element, italicTag);
    if (said.bold) WrapContent(doc, element, boldTag);
    // A SPAN that has lost its last attribute no longer does anything. The ranges are moved off it
    // before it is unwrapped, or they would still point at the removed run.
    if (element->tag == TAG_SPAN && !HasAttributes(element)) {
      selection.MoveOffRun(element);
      edit.MoveOffRun(element);
      UnwrapElement(doc.GetRunFactory(), element);
    }
  }
  doc.CommitRangeEdit(selection, 1, 0);
  doc.EndEdit();
  return changed;
}

// Takes out a tag when the element around it has a single automatic class that can carry the style
// instead. Where a condition fails, the tag stays and the loop goes on to the next.
bool ConvertTagsToClassStyles(CorvelDoc& doc, const RunRange& range, StyleFolder* folder) {
  if (!folder || !range.start.run || !range.end.run) return false;
  RunRange selection = range;
  const RunRange tight = TightenedForStyles(doc, range);
  RunRange edit = EditRangeFor(tight);
  if (FAILED(doc.BeginEdit(tight, EditDescriptor(kOpcodeStyleCleanUp)))) return false;
  doc.BeginRangeEdit(edit);
  bool changed = false;
  const std::vector<Run*> tags = CollectElements(tight, [](Run* run) {
    return run->kind == RUN_ELEMENT &&
           (run->tag == TAG_B || run->tag == TAG_EM || run->tag == TAG_I || run->tag == TAG_STRONG);
  });
  for (Run* tag : tags) {
    // An earlier round may have changed the tree, so a tag that no longer has a parent is skipped.
    if (!tag->IsContainer() || !tag->parent) continue;
    RunRange whole(RunPos{tag, kOffsetBefore}, RunPos{tag, kOffsetAfter}, 1);
    RunRange target;
    if (GetStyleTargetRange(whole, &target, DocTagRules(doc), false) != 1) continue;
    Run* element = target.start.run;
    // The target must be exactly one element, from just before it to just after it, and not the
    // tag itself, which is about to go.
    if (!element || element == tag || target.start.offset != kOffsetBefore || element != target.end.run) continue;
    CStringArray names;
    SplitWhitespaceTokens(CString(element->GetAttribute(ATTR_CLASS, u"", false)), names);
    if (names.GetSize() != 1) continue;
    const CString selector = CString(u".") + names[0];
    StyleFolder* found = nullptr;
    Rule* rule = ClassRuleIn(*folder, names[0], &found);
    // A class that other elements use as well must not gain the style, or their text would turn
    // bold or italic too.
    if (!rule || !IsAutoClassOfPageSheet(found, selector) || ClassUsedElsewhere(doc.GetRootRun(), selector, element))
      continue;
    const bool bold = tag->tag == TAG_B || tag->tag == TAG_STRONG;
    const int property = bold ? kPropertyFontWeight : kPropertyFontStyle;
    const CString value(bold ? u"bold" : u"italic");
    // Works on a copy, so the rule itself stays unchanged until it is known whether another rule
    // already fits.
    std::unique_ptr<DeclarationList> wanted = rule->GetDeclarations()->Clone();
    wanted->SetPropertyText(property, value);
    CString other;
    Rule* same = found->FindClassRuleWithDeclarations(*wanted, &names[0]);
    if (same && same->GetClassName(other)) {
      element->SetAttributeString(ATTR_CLASS, other, nullptr);
    } else {
      try {
        found->SetDeclaration(rule, 0, property, value);
      } catch (const StyleFolder::Exception&) {
        // The style could not be stored, so the tag has to stay, or the text would lose its look.
        continue;
      }
    }
    selection.MoveOffRun(tag);
    edit.MoveOffRun(tag);
    UnwrapElement(doc.GetRunFactory(), tag);
    changed = true;
  }
  doc.CommitRangeEdit(selection, 1, 0);
  doc.EndEdit();
  return changed;
}
