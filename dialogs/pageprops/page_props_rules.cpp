/*
 * Changes single CSS properties in the page's own embedded sheets and looks up which linked sheet
 * defines one. Set asks Find for the rule of a selector; when there is a value to store and no
 * rule, Find makes one in the last unlocked sheet, or in a new STYLE element in the head. Changes
 * stay in the style folders until WriteBack puts them into the document, so it is called after the
 * last Set. The lookup at the end changes no rule.
 */
#include "dialogs/pageprops/page_props_rules.h"

#include <utility>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

// Selector texts compared without blanks or case ("body, td" is "BODY,td").
CString PagePropsSelectorKey(const CString& text) {
  CString key;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n') key += text[i];
  key.MakeLower();
  return key;
}

// Searches depth first and returns the first HEAD in document order, or null when the root is null
// or holds none.
Run* PagePropsHeadOf(Run* root) {
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == TAG_HEAD) return run;
    if (run->IsContainer())
      if (Run* head = PagePropsHeadOf(run)) return head;
  }
  return nullptr;
}

}  // namespace

PagePropsRules::PagePropsRules(CorvelDoc& document, std::shared_ptr<StyleFolder> root)
    : document_(document), root_(std::move(root)) {}

// Walks from the back, so new rules go into the last embedded sheet that is not in a locked
// region.
StyleFolder* PagePropsRules::LastOwnSheet() {
  for (int i = root_->GetChildCount(); i-- > 0;) {
    if (root_->GetChildKind(i) != kStyleFolderEmbedded) continue;
    StyleFolder* folder = root_->GetChild(i);
    if (folder && !folder->IsInLockedRegion()) return folder;
  }
  return nullptr;
}

StyleFolder* PagePropsRules::AddOwnSheet() {
  IStyleDocument* page = root_->GetDocument();
  ICorvelRunFactory* factory = page ? page->GetRunFactory() : nullptr;
  Run* head = PagePropsHeadOf(document_.GetRootRun());
  // A page with no head, or a locked one, gets no sheet, and Set then changes nothing.
  if (!factory || !head || page->IsRunLocked(head)) return nullptr;
  page->BeginStyleEdit(kStyleEditNewStyle);
  Run* style = factory->CreateElement(TAG_STYLE, nullptr, nullptr);
  if (style) {
    style->SetAttribute(ATTR_TYPE, u"text/css", nullptr);
    head->AppendChild(style);
  }
  // Closes the edit even when no element was created, so begin and end stay paired.
  page->EndStyleEdit();
  if (!style) return nullptr;
  // The root folder is made again with a child for the new element.
  StyleLookupTable& lookup = document_.GetStyleLookupTable();
  // The cached styles have to be dropped first so that the folder tree is built with the new
  // element. root_ is replaced, so folders taken from the old tree must not be used afterwards.
  lookup.InvalidateStyles();
  root_ = lookup.GetStyleFolder(true);
  return root_ ? root_->GetChild(root_->FindChildForRun(style)) : nullptr;
}

// Fills folder whenever it returns a rule from an existing sheet or tries to create one; on a
// plain miss folder is left alone.
Rule* PagePropsRules::Find(const CString& selector, StyleFolder** folder, bool create) {
  const CString key = PagePropsSelectorKey(selector);
  for (int i = root_->GetChildCount(); i-- > 0;) {
    if (root_->GetChildKind(i) != kStyleFolderEmbedded) continue;
    StyleFolder* sheet = root_->GetChild(i);
    if (!sheet || sheet->IsInLockedRegion() || !sheet->GetOrCreateSheet()) continue;
    // Sheets and rules are both searched backwards because, for the same selector, the later rule
    // wins in the cascade.
    for (int r = sheet->GetRuleCount(); r-- > 0;) {
      Rule* rule = sheet->GetRuleAt(r);
      CString text;
      if (rule) rule->GetSelectorText(text);
      if (rule && rule->GetDeclarations() && PagePropsSelectorKey(text) == key) {
        *folder = sheet;
        return rule;
      }
    }
  }
  if (!create) return nullptr;
  StyleFolder* sheet = LastOwnSheet();
  if (!sheet) sheet = AddOwnSheet();
  if (!sheet) return nullptr;
  *folder = sheet;
  return sheet->CreateRule(selector, CString());
}

void PagePropsRules::Set(const char16_t* property, const CString& value, const CString& selector) {
  try {
    StyleFolder* folder = nullptr;
    // An empty value means removal, and removal never creates a rule or a sheet.
    Rule* rule = Find(selector, &folder, !value.IsEmpty());
    if (!rule) return;
    DeclarationList& list = *rule->GetDeclarations();
    const int id = FindCSSPropertyId(property);
    const Declaration* current = list.FindDeclaration(id);
    if (current) {
      CString text;
      current->GetValueText(text);
      // Storing the value that is already there leaves changed_ as it was, so an untouched page is
      // not written back.
      if (!value.IsEmpty() && text == value) return;
    } else if (value.IsEmpty()) {
      return;
    }
    if (!list.SetPropertyText(id, value)) return;
    changed_ = true;
    // A rule that loses its last declaration goes too: clearing color in a rule that holds nothing
    // else leaves no empty block behind.
    if (list.GetCount() == 0) folder->RemoveRule(rule);
  } catch (const StyleFolder::Exception&) {
    // A sheet that cannot take the rule is left as it is.
  }
}

// Does nothing until a Set has really changed something. A folder error is shown to the user and
// not passed on.
void PagePropsRules::WriteBack() {
  if (!changed_) return;
  try {
    root_->WriteBackToDocument(kStyleEditNewStyle);
  } catch (const StyleFolder::Exception& error) {
    ShowStyleFolderError(error, root_->GetDisplayName());
  }
}

// Returns the first linked sheet, in document order, that sets the property for one of the tags,
// or null.
StyleFolder* PagePropsLinkedSheetDefining(StyleFolder& root, const std::vector<CString>& tags,
                                          const CString& pseudoClass, const char16_t* property) {
  const int id = FindCSSPropertyId(property);
  for (int i = 0; i < root.GetChildCount(); ++i) {
    if (root.GetChildKind(i) != kStyleFolderLink) continue;
    StyleFolder* sheet = root.GetChild(i);
    if (!sheet) continue;
    for (const CString& tag : tags) {
      CString selector = tag;
      // The tag a with the pseudo-class hover is looked up as a:hover.
      if (!pseudoClass.IsEmpty()) selector += CString(u":") + pseudoClass;
      // Caught for each selector, so a failing sheet does not end the search through the others.
      try {
        StyleFolder* holder = nullptr;
        int index = -1;
        Rule* rule = nullptr;
        if (sheet->FindRuleForSelector(selector, &holder, &index, &rule) && rule && rule->GetDeclarations() &&
            rule->GetDeclarations()->FindDeclaration(id))
          return holder ? holder : sheet;
      } catch (const StyleFolder::Exception&) {
        // A sheet that cannot be read supplies nothing.
      }
    }
  }
  return nullptr;
}
