/*
 * Gives rules their selectors and declarations on demand, and edits them by swapping chains of
 * tokens in the sheet's token list. The getters build a part from the tokens at the first call and
 * keep the result, even when it is null. The setters check the new text completely before they
 * touch the tokens, so a refused edit changes nothing. Closing a statement appends the missing end
 * to the text and moves the stored end tokens along with it.
 */
#include "engine/css/rules/style_rule.h"

#include <utility>

#include "engine/css/parsing/style_grammar.h"
#include "engine/css/tokens/style_text.h"

// --- Rule -------------------------------------------------------------------

StyleTokenChain Rule::GetSpan() const { return {first_, close_ ? close_.Get() : Tokens().Head()->Prev()}; }

// Looks at declarations_ directly, not through the getter: only a list that is already built has
// to learn of the new end.
void Rule::CloseStatement() {
  if (close_) return;
  StyleTokenList& list = Tokens();
  close_ = last_ = StyleGrammar::AppendClosing(list, open_, list.Head()->Prev(), u"");
  if (declarations_) {
    declarations_->close_ = close_;
    StyleGrammar::ModelClosedTail(*declarations_);
  }
}

// May build the declarations in order to answer. A closed rule, or one without declarations, has
// nothing that closing could alter.
bool Rule::ClosingKeepsModel() const {
  const DeclarationList* declarations = close_ ? nullptr : GetDeclarations();
  return !declarations || !StyleGrammar::ClosingCompletesTail(*declarations);
}

SelectorList* Rule::GetSelectors() const {
  if (!selectorsBuilt_) {
    StyleGrammar::BuildRuleSelectors(*this);
    selectorsBuilt_ = true;
  }
  return selectors_.get();
}

DeclarationList* Rule::GetDeclarations() const {
  if (!declarationsBuilt_) {
    StyleGrammar::BuildRuleDeclarations(*this);
    declarationsBuilt_ = true;
  }
  return declarations_.get();
}

void Rule::GetSelectorText(CString& out) const {
  if (SelectorList* selectors = GetSelectors()) {
    selectors->Print(out);
  } else {
    out.Empty();
  }
}

// The call of GetSelectors also builds the old list, whose span is needed further down to know
// which tokens to replace.
bool Rule::SetSelectorText(const CString& text) {
  if (!GetSelectors() || IsRetired()) return false;
  const std::u16string trimmed = KeepEscapeEndApart(TrimStyleBlankTokens(text.View()));
  if (!StyleGrammar::IsClosedText(trimmed)) return false;
  const StyleTokenChain chain = Tokens().MakeChain(trimmed);
  std::unique_ptr<SelectorList> selectors = StyleGrammar(RootTokens(), nullptr).ParseSelectorChain(chain);
  if (!selectors) return false;
  ReplaceTokens(selectors_->GetSpan(), chain);
  SetParent(*selectors, this);
  // The new list is in place before the old one is handed to Retire, so selectors_ is not null in
  // between.
  Retire(std::exchange(selectors_, std::move(selectors)));
  StructureChanged();
  return true;
}

CString& Rule::GetDeclarationsText(CString& out) const {
  if (DeclarationList* declarations = GetDeclarations()) {
    declarations->Print(out);
  } else {
    out.Empty();
  }
  return out;
}

bool Rule::GetImportURL(CString& out) const {
  if (GetKind() != StyleElementKind::kImportRule) {
    out.Empty();
    return false;
  }
  CString before;
  CString after;
  static_cast<const StyleImportRule*>(this)->GetURLParts(out, before, after);
  return true;
}

// ".note" gives "note"; "p.note", "*.note", ".a.b", ".a .b" and ".a, .b" all give false. On false,
// out keeps what it held.
bool Rule::GetClassName(CString& out, const CString* autoCreatedPrefix) const {
  const SelectorList* selectors = GetSelectors();
  if (!selectors || selectors->GetCount() != 1) return false;
  const Selector& selector = *selectors->GetSelector(0);
  if (selector.GetCount() != 1) return false;
  const SimpleSelector& simple = *selector.GetAt(0);
  if (!simple.GetElementName().empty() || !simple.GetId().empty() || simple.GetClasses().size() != 1 ||
      !simple.GetPseudoClasses().empty() || simple.GetAttributeConditionCount() != 0) {
    return false;
  }
  const std::u16string& name = simple.GetClasses().front();
  if (autoCreatedPrefix && !IsAutoCreatedClassName(u"." + name, autoCreatedPrefix->View())) return false;
  out = CString(name);
  return true;
}

// --- @import ------------------------------------------------------------------

void StyleImportRule::GetURLParts(CString& url, CString& before, CString& after) const {
  const std::u16string_view token = url_->Text();
  before.Empty();
  after.Empty();
  if (url_->Type() == StyleTokenType::kString) {
    // Drops the opening quote, and the closing one only if it is there: "a.css" with both quotes
    // has 7 characters and gives 5 from index 1.
    url = CString(token.substr(1, token.size() - (IsStyleStringClosed(token) ? 2 : 1)));
    return;
  }
  const StyleUriParts parts = SplitStyleUri(token);
  // The 4 skips "url(", and the last character is left out of after. For url( 'a.css' ), with the
  // content from 6 to 11 of 14 characters, before is a blank and a quote, after a quote and a
  // blank.
  before = CString(token.substr(4, parts.contentStart - 4));
  url = CString(token.substr(parts.contentStart, parts.contentEnd - parts.contentStart));
  after = CString(token.substr(parts.contentEnd, token.size() - 1 - parts.contentEnd));
}

bool StyleImportRule::SetURLText(const CString& text) {
  const std::u16string_view trimmed = TrimStyleBlankTokens(text.View());
  if (!StyleGrammar::IsClosedText(trimmed) || IsRetired()) return false;
  const StyleTokenChain chain = Tokens().MakeChain(trimmed);
  if (chain.Empty() || chain.first != chain.last ||
      (chain.first->Type() != StyleTokenType::kUri && chain.first->Type() != StyleTokenType::kString)) {
    return false;
  }
  // url_ must still name the old token here, and moves to the new one only once the swap is done.
  ReplaceTokens({url_, url_}, chain);
  url_ = chain.first;
  return true;
}

void StyleImportRule::CloseStatement() {
  if (last_->Type() == StyleTokenType::kSemicolon) return;
  last_ = StyleGrammar::AppendClosing(Tokens(), first_, last_, u";");
}

// --- @media -------------------------------------------------------------------

MediaRule::MediaRule()
    : Rule(StyleElementKind::kMediaRule), rules_(std::make_unique<StyleRuleArray>(StyleElementKind::kRule)) {
  SetParent(*rules_, this);
}

MediaRule::~MediaRule() = default;

// The last inner rule is closed first: if it were still open, the "}" meant for the block would
// end that rule instead.
void MediaRule::CloseStatement() {
  if (close_) return;
  if (GetRuleCount() > 0) rules_->GetAt(GetRuleCount() - 1)->CloseStatement();
  Rule::CloseStatement();
}

bool MediaRule::ClosingKeepsModel() const {
  return close_ || GetRuleCount() == 0 || GetRule(GetRuleCount() - 1)->ClosingKeepsModel();
}

StyleToken* MediaRule::AnchorForEmpty(const StyleSheetElementArray&) const { return open_; }
