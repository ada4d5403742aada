// Rules of a sheet: style rules, @import rules and @media blocks. Other
// at-rules, and rules that do not parse, stay in the sheet's text only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/css/rules/media_query.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_selector.h"

class MediaList : public StyleSheetElement {
 public:
  MediaList() : StyleSheetElement(StyleElementKind::kMediaList) {}
  // The media types, lower-case.
  const std::vector<std::u16string>& GetNames() const { return names_; }
  // True when the list is empty or one of its queries matches.
  bool Matches(const MediaContext& context) const { return queries_.Matches(context); }

 private:
  friend class StyleGrammar;
  std::vector<std::u16string> names_;
  MediaQueryList queries_;
};

// A style rule; the base of the other rules, which have neither selectors
// nor declarations.
class Rule : public StyleSheetElement {
 public:
  Rule() : StyleSheetElement(StyleElementKind::kRule) {}

  SelectorList* GetSelectors() const;
  DeclarationList* GetDeclarations() const;

  // The selector list as written.
  void GetSelectorText(CString& out) const;
  // Replaces the selector list; false, with nothing changed, when the text is
  // no selector list or the rule has none.
  bool SetSelectorText(const CString& text);
  // The declaration list printed.
  CString& GetDeclarationsText(CString& out) const;
  // The URL text of an @import rule; false for other rules.
  bool GetImportURL(CString& out) const;
  // True with the class name (without ".") when the rule has exactly one
  // selector made of one simple selector that is one class and nothing else;
  // with autoCreatedPrefix only for auto-created class names.
  bool GetClassName(CString& out, const CString* autoCreatedPrefix = nullptr) const;

  // To the closing "}", or to the end of the text when the block is open.
  StyleTokenChain GetSpan() const override;
  void CloseStatement() override;
  bool ClosingKeepsModel() const override;

 protected:
  explicit Rule(StyleElementKind kind) : StyleSheetElement(kind) {}

  friend class StyleGrammar;
  StyleTokenRef open_;   // "{"
  StyleTokenRef close_;  // "}", null while the block is open

 private:
  // A parsed style rule builds its selectors and its declarations (null
  // until then) from its tokens on first need.
  mutable bool selectorsBuilt_ = true;
  mutable bool declarationsBuilt_ = true;
  mutable std::unique_ptr<SelectorList> selectors_;
  mutable std::unique_ptr<DeclarationList> declarations_;
};

class StyleImportRule : public Rule {
 public:
  StyleImportRule() : Rule(StyleElementKind::kImportRule) {}

  // The address as written; for url() also the blanks and quote before it
  // (after "url(") and after it (before ")"); a quoted string gives its text
  // without quotes and nothing around it.
  void GetURLParts(CString& url, CString& before, CString& after) const;
  // Replaces the url() or string by text (a url() or a quoted string).
  bool SetURLText(const CString& text);
  // The media after the address, or null.
  MediaList* GetMediaList() const { return media_.get(); }

  StyleTokenChain GetSpan() const override { return {first_, last_}; }
  void CloseStatement() override;

 private:
  friend class StyleGrammar;
  StyleTokenRef url_;
  std::unique_ptr<MediaList> media_;
};

// An @media block. Its rules are style rules; at-rules inside it stay text,
// so blocks nest one level deep in the model.
class MediaRule : public Rule {
 public:
  MediaRule();
  ~MediaRule() override;

  MediaList* GetMediaList() const { return media_.get(); }
  StyleSheetElementArray& GetRules() const { return *rules_; }
  int GetRuleCount() const { return rules_->GetCount(); }
  Rule* GetRule(int index) const { return static_cast<Rule*>(rules_->GetAt(index)); }
  void CloseStatement() override;
  bool ClosingKeepsModel() const override;

 protected:
  StyleToken* AnchorForEmpty(const StyleSheetElementArray& array) const override;

 private:
  friend class StyleGrammar;
  std::unique_ptr<MediaList> media_;
  std::unique_ptr<StyleRuleArray> rules_;
};
