// A parsed style sheet: its @import rules, then its rules (style rules and
// @media blocks). The sheet prints as its whole text.
#pragma once

#include <memory>

#include "engine/css/rules/style_rule.h"

class StyleSheet : public StyleSheetElement {
 public:
  StyleSheet();
  ~StyleSheet() override;

  StyleSheetElementArray& GetImports() const { return *imports_; }
  StyleSheetElementArray& GetRules() const { return *rules_; }
  int GetImportCount() const { return imports_->GetCount(); }
  StyleImportRule* GetImport(int index) const { return static_cast<StyleImportRule*>(imports_->GetAt(index)); }
  int GetRuleCount() const { return rules_->GetCount(); }
  Rule* GetRule(int index) const { return static_cast<Rule*>(rules_->GetAt(index)); }

  // Calls callback with the selectors of each style rule, those inside @media
  // blocks included, in the order of the text, until it answers false; false
  // when it stopped the walk.
  using SelectorCallback = bool (*)(const SelectorList& selectors, void* data);
  bool ForEachRuleSelector(SelectorCallback callback, void* data) const;

  // The media the sheet applies to (an @import's or a LINK's), or null.
  MediaList* GetMediaList() const { return media_.get(); }
  // Parses a comma-separated media text (an empty text clears the list).
  void SetMediaText(const CString& text);

  StyleTokenChain GetSpan() const override;
  // Ends the last @import, which an open string or url() may leave open at
  // the end of the text, with its ";".
  void CloseStatement() override;

 protected:
  StyleToken* AnchorForEmpty(const StyleSheetElementArray& array) const override;

 private:
  friend class StyleGrammar;

  std::unique_ptr<StyleRuleArray> imports_;
  std::unique_ptr<StyleRuleArray> rules_;
  std::unique_ptr<MediaList> media_;
  StyleTokenRef start_;    // the head of the sheet's token list
  StyleTokenRef charset_;  // the ";" of a leading @charset
};
