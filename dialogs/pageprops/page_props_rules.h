// The rules of a page's sheets as the page properties write them: found by
// their selector text in the page's own STYLE sheets (last first) and made
// at the end of the last one when missing, and the linked sheets that
// already supply a property.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class Rule;
class StyleFolder;

class PagePropsRules {
 public:
  // root: the page's root style folder.
  PagePropsRules(CorvelDoc& document, std::shared_ptr<StyleFolder> root);

  // Sets the property from text on the rule of the selector (made when
  // missing); an empty text removes the declaration, and a rule left
  // without declarations goes.
  void Set(const char16_t* property, const CString& value, const CString& selector);
  void Remove(const char16_t* property, const CString& selector) { Set(property, CString(), selector); }
  // Whether anything was changed; the changed sheets are then written back
  // into the page as one edit.
  bool Changed() const { return changed_; }
  void WriteBack();

 private:
  // The rule and the STYLE sheet that holds it; create makes both when
  // missing.
  Rule* Find(const CString& selector, StyleFolder** folder, bool create);
  StyleFolder* LastOwnSheet();
  StyleFolder* AddOwnSheet();

  CorvelDoc& document_;
  std::shared_ptr<StyleFolder> root_;
  bool changed_ = false;
};

// The linked (or imported) sheet of the page that defines the property for
// one of the tags with the pseudo-class (empty: none); null when none does.
StyleFolder* PagePropsLinkedSheetDefining(StyleFolder& root, const std::vector<CString>& tags,
                                          const CString& pseudoClass, const char16_t* property);
