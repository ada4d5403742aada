/*
 * Turns a linked list of CSS tokens into sheets, rules, selectors, declarations and values that
 * mark their place by pointers to tokens. Bracket counting first finds where a statement ends, and
 * a reader then works inside that range, so a bad statement does not spoil the ones after it.
 * Selectors, declarations and values of a style rule are first only checked, then built on demand
 * from the same tokens, so checker and builder must accept the same input. Token lists run in a
 * ring around the head that End() returns, while loose chains end in null. Other functions work
 * out what text closes an open sheet or declaration.
 */
#include "engine/css/parsing/style_grammar.h"

#include "engine/css/tokens/style_text.h"

namespace {

// The brackets open around a position, innermost last. Shallow nesting, the
// usual case, needs no heap.
class Nesting {
 public:
  void Step(const StyleToken* t) { Step(t->Type()); }
  // The closer that is owed goes on the stack, not the opener, so "(" and a function share one
  // entry and a closer is compared directly. In "f([)" the ")" meets an owed "]", is ignored, and
  // the depth stays 2.
  void Step(StyleTokenType type) {
    switch (type) {
      case StyleTokenType::kOpenBrace: Push(StyleTokenType::kCloseBrace); break;
      case StyleTokenType::kOpenParen:
      case StyleTokenType::kFunction: Push(StyleTokenType::kCloseParen); break;
      case StyleTokenType::kOpenBracket: Push(StyleTokenType::kCloseBracket); break;
      case StyleTokenType::kCloseBrace:
      case StyleTokenType::kCloseParen:
      case StyleTokenType::kCloseBracket:
        // A closer that does not match the innermost opener is plain text.
        if (depth_ && Top() == type) --depth_;
        break;
      default: break;
    }
  }
  bool Outside() const { return depth_ == 0; }
  // The closers still owed, innermost first.
  std::u16string Closers() const {
    std::u16string text;
    // Depth i lives at index i - 1: with 17 brackets open, i = 17 reads deep_[0] and i = 16 reads
    // inline_[15].
    for (std::size_t i = depth_; i > 0; --i) {
      const StyleTokenType closer = i <= kInline ? inline_[i - 1] : deep_[i - 1 - kInline];
      text += closer == StyleTokenType::kCloseBrace ? u'}' : closer == StyleTokenType::kCloseParen ? u')' : u']';
    }
    return text;
  }

 private:
  void Push(StyleTokenType closer) {
    if (depth_ < kInline) {
      inline_[depth_] = closer;
    } else {
      // Closing a bracket lowers depth_ without shrinking deep_, so the resize both grows the
      // vector and cuts off stale entries. At depth_ 16 it makes the size 1 and the next line
      // writes index 0.
      deep_.resize(depth_ - kInline + 1);
      deep_[depth_ - kInline] = closer;
    }
    ++depth_;
  }
  // Needs depth_ > 0; Step tests that first.
  StyleTokenType Top() const { return depth_ <= kInline ? inline_[depth_ - 1] : deep_[depth_ - 1 - kInline]; }

  static constexpr std::size_t kInline = 16;
  StyleTokenType inline_[kInline];
  std::vector<StyleTokenType> deep_;
  std::size_t depth_ = 0;
};

// An identifier's table key: escapes resolved only when there are some.
class IdentKey {
 public:
  // The view refers either to the caller's text or to decoded_, so the result of View() may be
  // used only while both this object and the raw text live. Callers here use it within one
  // expression.
  explicit IdentKey(std::u16string_view raw) : view_(raw) {
    if (raw.find(u'\\') != std::u16string_view::npos) {
      decoded_ = DecodeStyleEscapes(raw);
      view_ = decoded_;
    }
  }
  std::u16string_view View() const { return view_; }

 private:
  std::u16string decoded_;
  std::u16string_view view_;
};

bool IsBlankOrCdoCdc(const StyleToken* t) {
  return t->IsBlank() || t->Type() == StyleTokenType::kCdo || t->Type() == StyleTokenType::kCdc;
}

// Escapes are decoded before the case is folded, so a capital letter written as an escape is
// lowered too. Only A to Z change.
std::u16string LowerName(std::u16string_view raw) {
  std::u16string name = DecodeStyleEscapes(raw);
  for (char16_t& c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return name;
}

// The first "{" outside brackets from t on, or a "}" that closes the
// enclosing block, or (with stopAtSemicolon) a ";"; end when none.
StyleToken* ScanPrelude(StyleToken* t, StyleToken* end, bool stopAtSemicolon) {
  Nesting nesting;
  for (; t != end; t = t->Next()) {
    // Tested before the token is stepped over, so the brace itself is returned and not counted. A
    // "{" or ";" inside parentheses or square brackets is passed by.
    if (nesting.Outside()) {
      if (t->Type() == StyleTokenType::kOpenBrace || t->Type() == StyleTokenType::kCloseBrace) return t;
      if (stopAtSemicolon && t->Type() == StyleTokenType::kSemicolon) return t;
    }
    nesting.Step(t);
  }
  return end;
}

// The "}" that closes the block opened at open, or end.
StyleToken* FindBlockEnd(StyleToken* open, StyleToken* end) {
  Nesting nesting;
  // Counting starts with the opener itself, so the first return to depth 0 is its own "}". A "}"
  // that arrives while a "(" inside the block is still open does not match and is passed over, so
  // such a block can run to end.
  nesting.Step(open);
  for (StyleToken* t = open->Next(); t != end; t = t->Next()) {
    nesting.Step(t);
    if (nesting.Outside()) return t;
  }
  return end;
}

// The token after a statement that begins at t: after its ";" or after its
// block; a "}" of the enclosing block ends it without being taken.
StyleToken* SkipStatement(StyleToken* t, StyleToken* end) {
  Nesting nesting;
  for (; t != end; t = t->Next()) {
    if (nesting.Outside()) {
      if (t->Type() == StyleTokenType::kSemicolon) return t->Next();
      if (t->Type() == StyleTokenType::kCloseBrace) return t;
    }
    nesting.Step(t);
    // A "}" met at depth 0 has already returned above, so one that brings the depth back to 0 here
    // must have closed the statement's own block. A ")" that does the same does not end the
    // statement.
    if (nesting.Outside() && t->Type() == StyleTokenType::kCloseBrace) return t->Next();
  }
  return end;
}

// The last token before end that is not blank, starting from first; null
// when there is none.
StyleToken* LastSolid(StyleToken* first, StyleToken* end) {
  // Walks the whole range forward, so end may be the list head, a token in the middle, or null for
  // a loose chain.
  StyleToken* last = nullptr;
  for (StyleToken* t = first; t != end; t = t->Next()) {
    if (!t->IsBlank()) last = t;
  }
  return last;
}

bool IsNumeric(const StyleToken* t) {
  return t->Type() == StyleTokenType::kNumber || t->Type() == StyleTokenType::kPercentage ||
         t->Type() == StyleTokenType::kDimension;
}

}  // namespace

StyleGrammar::StyleGrammar(std::shared_ptr<StyleTokenList> tokens, std::vector<StyleParseError>* errors,
                           std::u16string_view base)
    : tokens_(std::move(tokens)), errors_(errors), base_(base) {}

template <typename T>
std::unique_ptr<T> StyleGrammar::Root(std::unique_ptr<T> element) const {
  // Only the outermost element gets the token list; the elements below it are tied in through
  // parent_. A grammar made without tokens attaches nothing.
  if (element && tokens_) element->root_ = std::make_unique<StyleSheetElement::RootData>(tokens_);
  return element;
}

void StyleGrammar::Error(StyleParseErrorCode code, const StyleToken* at) {
  if (!errors_) return;
  // The offset is the distance of the token's text from the start of base_: text that begins 12
  // characters in gives 12. It stays -1 when there is no token or its text lies in some other
  // buffer.
  int offset = -1;
  if (at && at->TextData() >= base_.data() && at->TextData() < base_.data() + base_.size()) {
    offset = static_cast<int>(at->TextData() - base_.data());
  }
  errors_->push_back({code, offset});
}

StyleToken* StyleGrammar::SkipBlanks(StyleToken* t, bool cdoCdc) const {
  while (t != End() && (cdoCdc ? IsBlankOrCdoCdc(t) : t->IsBlank())) t = t->Next();
  return t;
}

StyleToken* StyleGrammar::AppendClosing(StyleTokenList& list, const StyleToken* from, StyleToken* last,
                                        std::u16string_view then) {
  Nesting nesting;
  // There is no test for the end of the list, so last must be reachable from from. Both are
  // counted, and what is still open at last is what gets closed.
  for (const StyleToken* t = from;; t = t->Next()) {
    nesting.Step(t);
    if (t == last) break;
  }
  // An open comment or string is ended inside its own token, so that the
  // tokens stay what the text would tokenize to.
  const std::u16string_view tail = last->Text();
  // Backslashes pair up from the left, so an odd run at the end leaves an escape open: two are one
  // finished escape, three are one finished and one open.
  std::size_t slashes = 0;
  while (slashes < tail.size() && tail[tail.size() - 1 - slashes] == u'\\') ++slashes;
  const bool openEscape = slashes % 2 == 1;
  bool escapeOutside = false;
  if (last->Type() == StyleTokenType::kComment && (tail.size() < 4 || !tail.ends_with(u"*/"))) {
    list.ExtendToken(last, u"*/");
  } else if (last->Type() == StyleTokenType::kString && !IsStyleStringClosed(tail)) {
    // An escaped end of text would escape the quote: a line end continues the
    // string first.
    const char16_t quote[] = {u'\n', tail.front()};
    // With an open escape both characters are added, a line end and then the quote; otherwise only
    // the quote, which is the second one in the array.
    list.ExtendToken(last, openEscape ? std::u16string_view(quote, 2) : std::u16string_view(quote + 1, 1));
  } else {
    escapeOutside = openEscape;
  }
  std::u16string after = nesting.Closers();
  // Outside a string the open "\" would swallow the first added character, so a line end goes in
  // front of the closers. For "a{b:c\" the added text is a line end and then "}".
  if (escapeOutside) after.insert(after.begin(), u'\n');
  after.append(then);
  const StyleTokenChain chain = list.MakeChain(after);
  StyleTokenList::LinkAfter(last, chain);
  // The caller gets the new last token, or the old one when nothing had to be added.
  return chain.Empty() ? last : chain.last;
}

// Tells whether text can be put between other tokens without changing how they are read: nothing
// in it may stay open, and nothing in it may close what is outside. "a(b" fails at the final depth
// test, "a)b" at the stray closer. Empty text passes.
bool StyleGrammar::IsClosedText(std::u16string_view text) {
  StyleTokenizer tokenizer(text);
  StyleTokenSpan span{};
  Nesting nesting;
  bool any = false;
  while (tokenizer.Next(span)) {
    any = true;
    const std::u16string_view token = text.substr(span.start, span.length);
    switch (span.type) {
      case StyleTokenType::kString:
        if (!IsStyleStringClosed(token)) return false;
        break;
      case StyleTokenType::kBadString: return false;
      case StyleTokenType::kComment:
        if (span.length < 4 || !token.ends_with(u"*/")) return false;
        break;
      case StyleTokenType::kCloseBrace:
      case StyleTokenType::kCloseParen:
      case StyleTokenType::kCloseBracket:
        // A closer with nothing to close could close a bracket around.
        if (nesting.Outside()) return false;
        break;
      default: break;
    }
    // Stepped after the switch, so the test for a stray closer sees the depth before that closer
    // is counted.
    nesting.Step(span.type);
  }
  // A "\" at the end would escape what follows it.
  if (any && span.type == StyleTokenType::kDelim && text[span.start] == u'\\') return false;
  return nesting.Outside();
}

// Adds the declaration that only came into being once the block was closed. In
// "a{color:red;width:f(1px" the open function is no value, so the model holds just color; after
// ")}" is appended the width part reads as a declaration and is added here. Needs close_ to be set
// already, and does nothing without it.
void StyleGrammar::ModelClosedTail(DeclarationList& list) {
  if (!list.close_) return;
  StyleToken* end = list.close_;
  // Ends up at the first token after the last ";" that stands outside brackets, which is where the
  // tail starts.
  StyleToken* segment = list.open_->Next();
  Nesting nesting;
  for (StyleToken* t = segment; t != end; t = t->Next()) {
    if (nesting.Outside() && t->Type() == StyleTokenType::kSemicolon) {
      segment = t->Next();
      continue;
    }
    nesting.Step(t);
  }
  if (list.GetCount() > 0) {
    // The last declaration already is the tail when it ends in it.
    const StyleToken* last = list.GetAt(list.GetCount() - 1)->GetSpan().last;
    for (const StyleToken* t = segment; t != end; t = t->Next()) {
      if (t == last) return;
    }
  }
  // A tail that still does not read as a declaration is left as text, without an error.
  if (auto declaration = ParseDeclaration(segment, end)) {
    declaration->parent_ = &list;
    list.items_.push_back(std::move(declaration));
  }
}

// Foretells whether ModelClosedTail would find a new declaration, without touching the sheet.
// False when the block is already closed, when the tail is blank, or when the tail already holds
// the last declaration of the model.
bool StyleGrammar::ClosingCompletesTail(const DeclarationList& list) {
  if (list.close_) return false;
  StyleToken* end = list.Tokens().Head();
  StyleToken* segment = list.open_->Next();
  Nesting nesting;
  for (StyleToken* t = segment; t != end; t = t->Next()) {
    if (nesting.Outside() && t->Type() == StyleTokenType::kSemicolon) {
      segment = t->Next();
      continue;
    }
    nesting.Step(t);
  }
  if (segment == end || !LastSolid(segment, end)) return false;
  if (list.GetCount() > 0) {
    const StyleToken* last = list.GetAt(list.GetCount() - 1)->GetSpan().last;
    for (const StyleToken* t = segment; t != end; t = t->Next()) {
      if (t == last) return false;
    }
  }
  // The tail closed on its own, apart from the sheet.
  StyleTokenList closed(StyleTokenList::PrintChain(segment, end->Prev()));
  // The head of the copy is the end of its range, so its Next() and Prev() are the first and last
  // tokens of the tail.
  StyleToken* head = closed.Head();
  AppendClosing(closed, head->Next(), head->Prev(), u"");
  return ParseDeclaration(head->Next(), head) != nullptr;
}

// Gives the text to add after the last statement so that what is appended next starts a statement
// of its own. The views refer to string literals, so they stay valid after the return.
std::u16string_view StyleGrammar::OpenStatementEnd(StyleToken* from, StyleToken* end) {
  std::u16string_view needed;
  for (StyleToken* t = from; t != end;) {
    // Reset for each statement, so only the last one decides. A finished statement leaves it
    // empty.
    needed = {};
    if (IsBlankOrCdoCdc(t) || t->Type() == StyleTokenType::kCloseBrace) {
      t = t->Next();
    } else if (t->Type() == StyleTokenType::kAtKeyword) {
      StyleToken* next = SkipStatement(t, end);
      // Not null, because the at-keyword at t is itself solid and lies in the range.
      const StyleToken* last = LastSolid(t, next);
      // An @import the model does not hold must stay none: a block, not a
      // ";", ends it.
      if (last->Type() != StyleTokenType::kSemicolon && last->Type() != StyleTokenType::kCloseBrace)
        needed = LowerName(t->Text().substr(1)) == u"import" ? u"{}" : u";";
      t = next;
    } else {
      StyleToken* open = ScanPrelude(t, end, false);
      // The ";" keeps the text from becoming a rule of its own.
      if (open == end) return u";{}";
      // ScanPrelude may have stopped at a stray "}" and not at a block; that one token is then
      // stepped over.
      t = open->Type() == StyleTokenType::kOpenBrace ? FindBlockEnd(open, end) : open;
      if (t != end) t = t->Next();
    }
  }
  return needed;
}

// --- Sheets and rules -------------------------------------------------------

void StyleGrammar::TakeRest(StyleToken*& cursor) {
  // Makes tokens_ hold only what lies from cursor on, so the parsed element owns its tokens alone.
  // A cursor at the first token keeps the list as it is. Otherwise the rest moves to a new list
  // and the tokens before the cursor stay in the old one. End() may change here, so callers must
  // read it afterwards.
  StyleToken* oldEnd = End();
  if (cursor != oldEnd->Next()) {
    auto rest = std::make_shared<StyleTokenList>(std::u16string());
    // The moved tokens still refer to text held by the old list's stores, so the new list must
    // take a share in them.
    rest->AdoptStoresOf(*tokens_);
    if (cursor != oldEnd) {
      const StyleTokenChain chain{cursor, oldEnd->Prev()};
      StyleTokenList::Unlink(chain);
      StyleTokenList::LinkAfter(rest->Head(), chain);
    }
    tokens_ = std::move(rest);
  }
  // The caller's cursor belongs to the old list, so it is set to that list's head, not to the new
  // End().
  cursor = oldEnd;
}

std::unique_ptr<StyleSheet> StyleGrammar::ParseSheet(StyleToken*& cursor) {
  TakeRest(cursor);
  auto sheet = std::make_unique<StyleSheet>();
  // Read after TakeRest, which may have replaced the list.
  sheet->start_ = End();
  ParseSheetItems(*sheet, End()->Next(), End());
  return Root(std::move(sheet));
}

void StyleGrammar::ParseSheetItems(StyleSheet& sheet, StyleToken* t, StyleToken* end) {
  // Set by anything but blanks, stray "}", imports and an accepted @charset. From then on an
  // @import is an error and is skipped.
  bool statementSeen = false;
  while (t != end) {
    if (IsBlankOrCdoCdc(t)) {
      t = t->Next();
      continue;
    }
    if (t->Type() == StyleTokenType::kCloseBrace) {
      Error(StyleParseErrorCode::kStrayToken, t);
      t = t->Next();
      continue;
    }
    StyleToken* next = end;
    if (t->Type() == StyleTokenType::kAtKeyword) {
      const std::u16string name = LowerName(t->Text().substr(1));
      if (name == u"import") {
        if (statementSeen) {
          Error(StyleParseErrorCode::kMisplacedImport, t);
          t = SkipStatement(t, end);
          continue;
        }
        if (auto rule = ParseImportStatement(t, end, next)) {
          rule->parent_ = sheet.imports_.get();
          sheet.imports_->items_.push_back(std::move(rule));
        }
      } else if (name == u"media") {
        statementSeen = true;
        if (auto rule = ParseMediaRule(t, end, next)) {
          rule->parent_ = sheet.rules_.get();
          sheet.rules_->items_.push_back(std::move(rule));
        }
      } else {
        // @charset first of all keeps the imports after it; other at-rules
        // stay text.
        next = SkipStatement(t, end);
        // SkipStatement returns the token after the ";", so Prev() is that ";". An @charset that
        // ends in a block, or at the end of the text without ";", counts as an ordinary statement
        // and so bars later imports.
        if (name == u"charset" && !statementSeen && sheet.imports_->items_.empty() &&
            next->Prev()->Type() == StyleTokenType::kSemicolon) {
          sheet.charset_ = next->Prev();
        } else {
          statementSeen = true;
        }
      }
      t = next;
      continue;
    }
    // Set before parsing, so a rule that fails to read still makes a later @import misplaced.
    statementSeen = true;
    if (auto rule = ParseStyleRule(t, end, next)) {
      rule->parent_ = sheet.rules_.get();
      sheet.rules_->items_.push_back(std::move(rule));
    }
    t = next;
  }
}

// Null means that no rule was made, but next is set in every case so that the caller can go on.
// Without a block it is the stray "}" or end; with an unreadable selector it lies after the whole
// block, so the declarations inside are not taken for statements.
std::unique_ptr<Rule> StyleGrammar::ParseStyleRule(StyleToken* t, StyleToken* end, StyleToken*& next) {
  StyleToken* open = ScanPrelude(t, end, false);
  if (open == end || open->Type() != StyleTokenType::kOpenBrace) {
    Error(StyleParseErrorCode::kStrayToken, t);
    next = open;
    return nullptr;
  }
  StyleToken* close = FindBlockEnd(open, end);
  next = close == end ? end : close->Next();
  if (close == end) Error(StyleParseErrorCode::kUnclosedBlock, open);
  // The selectors are built when first asked for; whether they read is
  // settled now, as it decides whether this is a rule at all.
  if (!ReadSelectors(t, open, nullptr)) {
    Error(StyleParseErrorCode::kInvalidSelector, t);
    return nullptr;
  }
  auto rule = std::make_unique<Rule>();
  rule->first_ = t;
  rule->open_ = open;
  // A null close_ records that the block ran to the end of the range. Other code tests it to tell
  // open blocks from closed ones.
  rule->close_ = close == end ? nullptr : close;
  rule->last_ = rule->close_;
  rule->selectorsBuilt_ = false;
  // So are the declarations; only their errors are told now.
  ParseDeclarations(nullptr, open->Next(), close);
  // The call above passed no list, so it only reported errors. BuildRuleDeclarations walks the
  // same tokens later without an error list, and so no error is told twice.
  rule->declarationsBuilt_ = false;
  return rule;
}

std::unique_ptr<MediaRule> StyleGrammar::ParseMediaRule(StyleToken* t, StyleToken* end, StyleToken*& next) {
  // A ";" stops the scan as well, so "@media print;" is refused and does not take the block of the
  // rule after it.
  StyleToken* open = ScanPrelude(t->Next(), end, true);
  if (open == end || open->Type() != StyleTokenType::kOpenBrace) {
    Error(StyleParseErrorCode::kInvalidMediaRule, t);
    next = SkipStatement(t, end);
    return nullptr;
  }
  StyleToken* close = FindBlockEnd(open, end);
  next = close == end ? end : close->Next();
  if (close == end) Error(StyleParseErrorCode::kUnclosedBlock, open);

  auto media = std::make_unique<MediaRule>();
  media->first_ = t;
  media->open_ = open;
  media->close_ = close == end ? nullptr : close;
  media->last_ = media->close_;
  media->media_ = ParseMediaList(t->Next(), open);
  if (media->media_) media->media_->parent_ = media.get();
  // Only style rules are modelled inside; nested at-rules stay text.
  StyleRuleArray& rules = *media->rules_;
  // The end passed to the inner parsers is close, not end, so an inner rule with an unfinished
  // prelude cannot reach past this media block.
  for (StyleToken* u = open->Next(); u != close;) {
    if (IsBlankOrCdoCdc(u)) {
      u = u->Next();
      continue;
    }
    StyleToken* after = close;
    if (u->Type() == StyleTokenType::kAtKeyword) {
      after = SkipStatement(u, close);
    } else if (auto rule = ParseStyleRule(u, close, after)) {
      rule->parent_ = &rules;
      rules.items_.push_back(std::move(rule));
    }
    u = after;
  }
  return media;
}

std::unique_ptr<StyleImportRule> StyleGrammar::ParseImportStatement(StyleToken* t, StyleToken* end, StyleToken*& next) {
  next = SkipStatement(t, end);
  // Not null, as t itself is solid. It drops trailing blanks from the rule's span.
  StyleToken* last = LastSolid(t, next);
  StyleToken* url = SkipBlanks(t->Next());
  const bool hasUrl = url != next && (url->Type() == StyleTokenType::kUri || url->Type() == StyleTokenType::kString);
  // A block, closed or left open, makes the statement no @import.
  const StyleToken* stop = ScanPrelude(t, next, true);
  if (!hasUrl || (stop != next && stop->Type() != StyleTokenType::kSemicolon)) {
    Error(StyleParseErrorCode::kInvalidImport, t);
    return nullptr;
  }
  auto rule = std::make_unique<StyleImportRule>();
  rule->first_ = t;
  rule->last_ = last;
  rule->url_ = url;
  // The ";" belongs to the rule but not to its media list. Without one the range ends just after
  // the last solid token: in "@import "a" print" that is the token after print.
  StyleToken* mediaEnd = last->Type() == StyleTokenType::kSemicolon ? last : last->Next();
  rule->media_ = ParseMediaList(url->Next(), mediaEnd);
  if (rule->media_) rule->media_->parent_ = rule.get();
  return rule;
}

std::unique_ptr<MediaList> StyleGrammar::ParseMediaList(StyleToken* first, StyleToken* end) {
  first = SkipBlanks(first);
  StyleToken* last = LastSolid(first, end);
  if (!last) return nullptr;
  auto list = std::make_unique<MediaList>();
  list->first_ = first;
  list->last_ = last;
  // Each comma-separated part counts by its media type; "only" and "not"
  // of media queries are looked through.
  bool partNamed = false;
  // Collects the text for MediaQueryList::Parse. A comment goes in as one space, so the words on
  // either side of it do not join.
  std::u16string text;
  for (StyleToken* t = first; t != last->Next(); t = t->Next()) {
    text += t->Type() == StyleTokenType::kComment ? std::u16string_view(u" ") : t->Text();
    if (t->Type() == StyleTokenType::kComma) {
      partNamed = false;
    } else if (t->Type() == StyleTokenType::kIdent && !partNamed) {
      std::u16string name = LowerName(t->Text());
      // Skipping these leaves partNamed false, so the next identifier names the part. "only screen
      // and (color), print" gives screen and print: "and" and "color" come after a name and are
      // passed over until the comma resets the flag.
      if (name == u"only" || name == u"not") continue;
      list->names_.push_back(std::move(name));
      partNamed = true;
    }
  }
  list->queries_ = MediaQueryList::Parse(text);
  return list;
}

// --- Selectors ----------------------------------------------------------------

std::unique_ptr<SelectorList> StyleGrammar::ParseSelectors(StyleToken* first, StyleToken* end) {
  // One unreadable selector makes the whole list null, even when the others are good.
  auto list = std::make_unique<SelectorList>();
  if (!ReadSelectors(first, end, list.get())) return nullptr;
  return list;
}

// Reads the same range, from first_ to open_, that ParseStyleRule checked. The rule is const
// because building is only a delayed part of reading it, hence the cast for the parent link.
void StyleGrammar::BuildRuleSelectors(const Rule& rule) {
  std::unique_ptr<SelectorList> list = ParseSelectors(rule.first_, rule.open_);
  if (list) list->parent_ = const_cast<Rule*>(&rule);
  rule.selectors_ = std::move(list);
}

// Runs in two modes: with a list it builds the selectors, with null it only checks them. Both take
// the same path and differ only where simple or list is tested, so a rule accepted by the check
// can be built later. "a > b.c, d" gives two selectors, the first with simple selectors a and b.c,
// the second carrying ">".
bool StyleGrammar::ReadSelectors(StyleToken* first, StyleToken* end, SelectorList* list) {
  std::unique_ptr<Selector> selector = list ? std::make_unique<Selector>() : nullptr;
  SimpleSelector* simple = nullptr;  // the one being read; always null when only checking
  bool inSelector = false;           // a simple selector has been read
  char16_t pending = 0;              // an explicit combinator waiting for its selector
  bool blank = false;

  auto finishSelector = [&]() -> bool {
    // Refuses an empty selector and one that ends in a combinator, so "a,,b", ",a", "a," and "a >"
    // all fail.
    if (!inSelector || pending) return false;
    if (list) {
      selector->parent_ = list;
      list->items_.push_back(std::move(selector));
      selector = std::make_unique<Selector>();
    }
    simple = nullptr;
    inSelector = false;
    blank = false;
    return true;
  };

  for (StyleToken* t = first; t != end; t = t->Next()) {
    if (t->IsBlank()) {
      // Blanks before the first simple selector mean nothing. Later ones may be a descendant
      // combinator, which is known only when the next token comes.
      blank = inSelector;
      continue;
    }
    if (t->Type() == StyleTokenType::kComma) {
      if (!finishSelector()) return false;
      continue;
    }
    if (t->IsDelim(u'>') || t->IsDelim(u'+') || t->IsDelim(u'~')) {
      if (!inSelector || pending) return false;
      pending = t->TextData()[0];
      // Forgets the blank before the combinator. One after it sets blank again, but pending is
      // looked at first when the combinator is stored, so "a > b" gets ">" and not a space.
      blank = false;
      continue;
    }
    const bool isName = t->Type() == StyleTokenType::kIdent || t->IsDelim(u'*');
    if (!inSelector || blank || pending) {
      if (list) {
        auto next = std::make_unique<SimpleSelector>();
        // Zero marks the first simple selector, which has nothing before it to combine with.
        next->combinator_ = inSelector ? (pending ? pending : u' ') : 0;
        next->first_ = t;
        next->parent_ = selector.get();
        simple = next.get();
        selector->simples_.push_back(std::move(next));
      }
      inSelector = true;
      pending = 0;
      blank = false;
      if (isName) {
        if (simple) {
          simple->element_ = DecodeStyleEscapes(t->Text());
          // Set here because the continue skips the common update at the bottom of the loop.
          simple->last_ = t;
        }
        continue;
      }
    } else if (isName) {
      // A type name or "*" may only open a simple selector, so ".a*" fails.
      return false;
    }

    if (t->Type() == StyleTokenType::kHash) {
      if (simple) simple->id_ = DecodeStyleEscapes(t->Text().substr(1));
    } else if (t->IsDelim(u'.')) {
      // The name must be the very next token, so ". a" with a blank fails.
      if (t->Next() == end || t->Next()->Type() != StyleTokenType::kIdent) return false;
      t = t->Next();
      if (simple) simple->classes_.push_back(DecodeStyleEscapes(t->Text()));
    } else if (t->Type() == StyleTokenType::kColon) {
      // A double colon is read like a single one: "::before" ends up in pseudoClasses_ as
      // "before".
      if (t->Next() != end && t->Next()->Type() == StyleTokenType::kColon) t = t->Next();
      if (t->Next() == end) return false;
      t = t->Next();
      if (t->Type() == StyleTokenType::kIdent) {
        if (simple) {
          // pseudoClasses_, pseudoArguments_ and negations_ run in step, one entry each per
          // pseudo, so that one index fits all three. Empty entries are pushed here to keep that
          // so.
          simple->pseudoClasses_.push_back(LowerName(t->Text()));
          simple->pseudoArguments_.emplace_back();
          simple->negations_.emplace_back();
        }
      } else if (t->Type() == StyleTokenType::kFunction) {
        StyleToken* function = t;
        Nesting nesting;
        nesting.Step(t);
        // Runs to the matching ")", over nested brackets. Reaching end first makes the whole list
        // unreadable.
        while (!nesting.Outside()) {
          if (t->Next() == end) return false;
          t = t->Next();
          nesting.Step(t);
        }
        if (simple) {
          // The function token includes its "(", so "not(" is cut by one character to "not".
          std::u16string name = LowerName(function->Text().substr(0, function->Length() - 1));
          std::u16string argument;
          for (StyleToken* inner = function->Next(); inner != t; inner = inner->Next()) {
            // Blanks are dropped, so "2n + 1" is stored as "2n+1".
            if (!inner->IsBlank()) argument += inner->Text();
          }
          // Must come before name is moved away on the next line. An argument that ReadNegation
          // refuses leaves a null entry but does not fail the selector, which keeps building in
          // line with the check, where the argument is not read.
          simple->negations_.push_back(name == u"not" ? ReadNegation(function->Next(), t, *simple) : nullptr);
          simple->pseudoClasses_.push_back(std::move(name));
          simple->pseudoArguments_.push_back(std::move(argument));
        }
      } else {
        return false;
      }
    } else if (t->Type() == StyleTokenType::kOpenBracket) {
      StyleToken* open = t;
      bool named = false;
      Nesting nesting;
      nesting.Step(t);
      while (!nesting.Outside()) {
        if (t->Next() == end) return false;
        t = t->Next();
        // One identifier anywhere in the brackets is enough to keep the rule. Finer faults only
        // mark the condition as not valid in ReadAttributeCondition.
        named = named || t->Type() == StyleTokenType::kIdent;
        nesting.Step(t);
      }
      if (!named) return false;
      if (simple) simple->attributes_.push_back(ReadAttributeCondition(open->Next(), t));
    } else {
      return false;
    }
    if (simple) simple->last_ = t;
  }
  return finishSelector();
}

// Reads name, operator and value by index from the tokens that are not blank, with at() giving
// null past the last. For [href^="x"] the tokens are href, ^, = and "x": the name takes index 0,
// the operator 1 and 2, the value 3, and index 4 must be empty.
SelectorAttribute StyleGrammar::ReadAttributeCondition(StyleToken* first, StyleToken* close) {
  SelectorAttribute condition;
  std::vector<StyleToken*> tokens;
  for (StyleToken* t = first; t != close; t = t->Next()) {
    if (!t->IsBlank()) tokens.push_back(t);
  }
  std::size_t i = 0;
  const auto at = [&](std::size_t index) { return index < tokens.size() ? tokens[index] : nullptr; };
  if (!at(i) || at(i)->Type() != StyleTokenType::kIdent) {
    condition.valid = false;
    return condition;
  }
  condition.name = DecodeStyleEscapes(at(i++)->Text());
  // A name alone, as in [href], asks only for presence, so match stays at its default.
  if (!at(i)) return condition;
  StyleToken* op = at(i++);
  if (op->Type() == StyleTokenType::kIncludes) {
    condition.match = u'~';
  } else if (op->Type() == StyleTokenType::kDashMatch) {
    condition.match = u'|';
  } else if (op->IsDelim(u'=')) {
    condition.match = u'=';
  } else if ((op->IsDelim(u'^') || op->IsDelim(u'$') || op->IsDelim(u'*')) && at(i) && at(i)->IsDelim(u'=')) {
    // "^=", "$=" and "*=" arrive as two delimiter tokens. The first character is kept as the match
    // and the "=" is stepped over.
    condition.match = op->TextData()[0];
    ++i;
  }
  StyleToken* value = at(i++);
  // Fails on an unknown operator, a missing value or any token left after the value.
  if (!condition.match || !value || at(i)) {
    condition.valid = false;
  } else if (value->Type() == StyleTokenType::kIdent) {
    condition.value = DecodeStyleEscapes(value->Text());
  } else if (value->Type() == StyleTokenType::kString) {
    condition.value = DecodeStyleString(value->Text());
  } else {
    condition.valid = false;
  }
  return condition;
}

// Accepts exactly one simple selector: ".a" is taken, while "a b" has two simple selectors and "a,
// b" two selectors, and both give null.
std::unique_ptr<SimpleSelector> StyleGrammar::ReadNegation(StyleToken* first, StyleToken* close,
                                                           SimpleSelector& owner) {
  SelectorList list;
  if (first == close || !ReadSelectors(first, close, &list) || list.GetCount() != 1) return nullptr;
  Selector& selector = *list.GetSelector(0);
  if (selector.GetCount() != 1) return nullptr;
  std::unique_ptr<SimpleSelector> negated = std::move(selector.simples_.front());
  // The entry was moved out and is now null, so it is removed before the local list is destroyed.
  // The simple selector is then tied to owner, since its old parent dies with the list.
  selector.simples_.clear();
  negated->parent_ = &owner;
  return negated;
}

// --- Declarations -------------------------------------------------------------

void StyleGrammar::ParseDeclarations(DeclarationList* list, StyleToken* first, StyleToken* end) {
  Nesting nesting;
  StyleToken* segment = first;
  for (StyleToken* t = first;; t = t->Next()) {
    // The end is treated as a last separator, so a final declaration needs no ";". It is tested
    // before t is looked into, because end is not part of the range.
    const bool atEnd = t == end;
    if (atEnd || (nesting.Outside() && t->Type() == StyleTokenType::kSemicolon)) {
      DeclarationParts parts{};
      if (ReadDeclaration(segment, t, parts)) {
        if (list) {
          std::unique_ptr<Declaration> declaration = MakeDeclaration(parts);
          declaration->parent_ = list;
          list->items_.push_back(std::move(declaration));
        }
      } else if (LastSolid(segment, t)) {
        // The error points at the first solid token of the bad part. Blank parts, as in ";;", are
        // no error, and the declarations after a bad one are still read.
        StyleToken* solid = segment;
        while (solid->IsBlank()) solid = solid->Next();
        Error(StyleParseErrorCode::kInvalidDeclaration, solid);
      }
      if (atEnd) break;
      segment = t->Next();
      continue;
    }
    // A ";" inside brackets, as in "f(a;b)", does not split. A bracket left open therefore takes
    // the rest of the range into one part.
    nesting.Step(t);
  }
}

std::unique_ptr<Declaration> StyleGrammar::ParseDeclaration(StyleToken* first, StyleToken* end) {
  DeclarationParts parts{};
  return ReadDeclaration(first, end, parts) ? MakeDeclaration(parts) : nullptr;
}

// Finds the parts without building anything. For "color : red !important" property is color, last
// is the word important, and the values lie between the colon and the "!". In "a: important" the
// walk back stops at the colon, so the word stays a value.
bool StyleGrammar::ReadDeclaration(StyleToken* first, StyleToken* end, DeclarationParts& parts) {
  StyleToken* property = first;
  while (property != end && property->IsBlank()) property = property->Next();
  if (property == end || property->Type() != StyleTokenType::kIdent) return false;
  StyleToken* colon = property->Next();
  while (colon != end && colon->IsBlank()) colon = colon->Next();
  if (colon == end || colon->Type() != StyleTokenType::kColon) return false;
  StyleToken* last = LastSolid(colon->Next(), end);
  if (!last) return false;

  // "!important" ends the declaration, with blanks allowed around the "!".
  StyleToken* valueEnd = end;
  bool important = false;
  if (last->Type() == StyleTokenType::kIdent && EqualsStyleNameNoCase(last->Text(), u"important")) {
    StyleToken* bang = last->Prev();
    while (bang != colon && bang->IsBlank()) bang = bang->Prev();
    if (bang->IsDelim(u'!')) {
      valueEnd = bang;
      important = true;
    }
  }
  // The values are built when first asked for; whether there are any is
  // settled now, as it decides whether this is a declaration at all.
  if (!ValuesParse(colon->Next(), valueEnd)) return false;
  // last is the end of the whole declaration, priority included. BuildDeclarationValues relies on
  // this to find the "!" again.
  parts = {property, colon, last, important};
  return true;
}

std::unique_ptr<Declaration> StyleGrammar::MakeDeclaration(const DeclarationParts& parts) {
  auto declaration = std::make_unique<Declaration>();
  declaration->first_ = parts.property;
  declaration->last_ = parts.last;
  declaration->colon_ = parts.colon;
  declaration->important_ = parts.important;
  declaration->propertyId_ = FindCSSPropertyId(IdentKey(parts.property->Text()).View());
  return declaration;
}

void StyleGrammar::BuildRuleDeclarations(const Rule& rule) {
  auto list = std::make_unique<DeclarationList>();
  list->parent_ = const_cast<Rule*>(&rule);
  list->open_ = rule.open_;
  list->close_ = rule.close_;
  // Made without tokens or an error list: the errors were already reported when ParseStyleRule
  // checked the block. A null close_ means the block is open, and the range then ends at the list
  // head.
  StyleGrammar(nullptr, nullptr)
      .ParseDeclarations(list.get(), rule.open_->Next(), rule.close_ ? rule.close_.Get() : rule.Tokens().Head());
  rule.declarations_ = std::move(list);
}

// --- Values -----------------------------------------------------------------

void StyleGrammar::BuildDeclarationValues(const Declaration& declaration) {
  StyleValueVector& values = declaration.values_;
  values.clear();
  StyleToken* valueEnd = declaration.last_->Next();
  if (declaration.important_) {
    valueEnd = declaration.last_->Prev();
    while (!valueEnd->IsDelim(u'!')) valueEnd = valueEnd->Prev();
  }
  ParseValues(declaration.colon_->Next(), valueEnd, values, 0);
  // Only the top-level values are linked here; ReadValue has already linked function arguments to
  // their function.
  for (auto& value : values) value->parent_ = const_cast<Declaration*>(&declaration);
}

// Gives the last token of the value that starts at t, or null when none can start there. A sign
// directly before a number belongs to it, so "-" and "5px" are one value. The kinds accepted must
// match those in ReadValue, since ValuesParse decides by this function what ReadValue builds
// later.
StyleToken* StyleGrammar::ValueLast(StyleToken* t, StyleToken* end) {
  if ((t->IsDelim(u'-') || t->IsDelim(u'+')) && t->Next() && t->Next() != end && IsNumeric(t->Next())) t = t->Next();
  switch (t->Type()) {
    case StyleTokenType::kNumber:
    case StyleTokenType::kPercentage:
    case StyleTokenType::kDimension:
    case StyleTokenType::kIdent:
    case StyleTokenType::kHash:
    case StyleTokenType::kString:
    case StyleTokenType::kUri:
    case StyleTokenType::kComma: return t;
    case StyleTokenType::kFunction: {
      // A function left open at the end of the text is no value: closing it
      // later would put its ")" outside its span.
      Nesting nesting;
      nesting.Step(t);
      for (StyleToken* a = t->Next(); a && a != end; a = a->Next()) {
        nesting.Step(a);
        if (nesting.Outside()) return a;
      }
      return nullptr;
    }
    default: return t->IsDelim(u'/') ? t : nullptr;
  }
}

// The checking twin of ParseValues: it steps from value to value with ValueLast and does not look
// into function arguments. False for an empty or blank range.
bool StyleGrammar::ValuesParse(StyleToken* first, StyleToken* end) {
  bool any = false;
  for (StyleToken* t = first; t != end;) {
    if (t->IsBlank()) {
      t = t->Next();
      continue;
    }
    StyleToken* last = ValueLast(t, end);
    if (!last) return false;
    any = true;
    t = last->Next() ? last->Next() : end;
  }
  return any;
}

// Expects out to come in empty, as the result is judged by what it holds at the end. On a failure
// the values read before it remain in out.
bool StyleGrammar::ParseValues(StyleToken* first, StyleToken* end, StyleValueVector& out, int depth) {
  for (StyleToken* t = first; t != end;) {
    if (t->IsBlank()) {
      t = t->Next();
      continue;
    }
    auto value = ReadValue(t, end, depth);
    if (!value) return false;
    out.push_back(std::move(value));
  }
  return !out.empty();
}

// On success t moves to the token after the value, or to end where a loose chain stops. On failure
// it is left at the start.
std::unique_ptr<StyleValue> StyleGrammar::ReadValue(StyleToken*& t, StyleToken* end, int depth) {
  StyleToken* start = t;
  StyleToken* u = t;
  double sign = 1;
  if ((u->IsDelim(u'-') || u->IsDelim(u'+')) && u->Next() && u->Next() != end && IsNumeric(u->Next())) {
    sign = u->IsDelim(u'-') ? -1 : 1;
    u = u->Next();
  }
  auto value = std::make_unique<StyleValue>();
  StyleToken* last = u;
  switch (u->Type()) {
    case StyleTokenType::kNumber:
      value->type_ = STYLE_VALUE_NUMBER;
      value->number_ = sign * ParseStyleNumber(u->Text());
      break;
    case StyleTokenType::kPercentage:
      value->type_ = STYLE_VALUE_PERCENTAGE;
      value->number_ = sign * ParseStyleNumber(u->Text());
      break;
    case StyleTokenType::kDimension: {
      // Splits number from unit: "12.5px" has four leading characters that are digits or a point,
      // giving 12.5 and the unit px. The sign was a token of its own and is multiplied in.
      std::size_t digits = 0;
      while (digits < u->Length() && (IsStyleDigit(u->TextData()[digits]) || u->TextData()[digits] == u'.')) ++digits;
      value->type_ = STYLE_VALUE_LENGTH;
      value->number_ = sign * ParseStyleNumber(u->Text().substr(0, digits));
      value->unit_ = FindStyleUnit(IdentKey(u->Text().substr(digits)).View());
      break;
    }
    case StyleTokenType::kIdent: {
      const int keyword = FindStyleValueKeyword(IdentKey(u->Text()).View());
      // A result of 0 from the lookup means that the word is no known keyword.
      value->type_ = keyword ? keyword : STYLE_VALUE_IDENT;
      break;
    }
    case StyleTokenType::kHash: value->type_ = STYLE_VALUE_IDENT; break;
    case StyleTokenType::kString: value->type_ = STYLE_VALUE_STRING; break;
    case StyleTokenType::kUri: value->type_ = STYLE_VALUE_URL; break;
    case StyleTokenType::kComma: value->type_ = STYLE_VALUE_COMMA; break;
    case StyleTokenType::kFunction: {
      // The token text includes the bracket, so the comparison does too.
      value->type_ = EqualsStyleNameNoCase(u->Text(), u"rect(") ? STYLE_VALUE_OTHER : STYLE_VALUE_FUNCTION;
      StyleToken* close = ValueLast(u, end);
      if (!close) {
        t = start;
        return nullptr;
      }
      last = close;
      // Arguments are modelled one level deep: nested functions are values
      // without arguments of their own.
      if (depth == 0 && !ParseValues(u->Next(), close, value->arguments_, 1)) value->arguments_.clear();
      // Unreadable or empty arguments leave the function itself a valid value with none, which
      // fits ValuesParse, where they are not checked.
      for (auto& argument : value->arguments_) argument->parent_ = value.get();
      break;
    }
    default:
      if (u->IsDelim(u'/')) {
        value->type_ = STYLE_VALUE_SLASH;
        break;
      }
      t = start;
      return nullptr;
  }
  // Starts at the sign when there is one, so the span covers the full text of the value.
  value->first_ = start;
  value->last_ = last;
  t = last->Next() ? last->Next() : end;
  return value;
}

// --- Entries --------------------------------------------------------------------

std::unique_ptr<Rule> StyleGrammar::ParseRule(StyleToken*& cursor) {
  StyleToken* t = SkipBlanks(cursor, true);
  if (t == End()) {
    cursor = t;
    return nullptr;
  }
  StyleToken* next = End();
  std::unique_ptr<Rule> rule;
  if (t->Type() == StyleTokenType::kAtKeyword) {
    const std::u16string name = LowerName(t->Text().substr(1));
    if (name == u"import") {
      rule = ParseImportStatement(t, End(), next);
    } else if (name == u"media") {
      rule = ParseMediaRule(t, End(), next);
    } else {
      // Other at-rules give null, but the cursor still moves past them, so the caller can tell
      // them from the end of the text.
      next = SkipStatement(t, End());
    }
  } else {
    rule = ParseStyleRule(t, End(), next);
  }
  cursor = next;
  return Root(std::move(rule));
}

std::unique_ptr<StyleImportRule> StyleGrammar::ParseImport(StyleToken*& cursor) {
  StyleToken* t = SkipBlanks(cursor, true);
  // Anything but an @import leaves the cursor where it was. A broken @import gives null too, but
  // the cursor then moves past the statement.
  if (t == End() || t->Type() != StyleTokenType::kAtKeyword || LowerName(t->Text().substr(1)) != u"import") {
    return nullptr;
  }
  StyleToken* next = End();
  auto rule = ParseImportStatement(t, End(), next);
  cursor = next;
  return Root(std::move(rule));
}

std::unique_ptr<SelectorList> StyleGrammar::ParseSelectorList(StyleToken*& cursor) {
  StyleToken* t = SkipBlanks(cursor);
  // Stops at a brace or ";" outside brackets, so the selectors before a block can be read alone.
  // The cursor moves only on success and then rests on that stop.
  StyleToken* stop = ScanPrelude(t, End(), true);
  if (t == stop) return nullptr;
  auto list = ParseSelectors(t, stop);
  if (list) cursor = stop;
  return Root(std::move(list));
}

std::unique_ptr<StyleValue> StyleGrammar::ParseValue(StyleToken*& cursor) {
  StyleToken* t = SkipBlanks(cursor);
  if (t == End()) return nullptr;
  auto value = ReadValue(t, End(), 0);
  // ReadValue has moved t past the value; after a failure the cursor keeps its old place.
  if (value) cursor = t;
  return Root(std::move(value));
}

std::unique_ptr<StyleValueList> StyleGrammar::ParseValueList(StyleToken*& cursor) {
  auto list = std::make_unique<StyleValueList>();
  StyleToken* t = SkipBlanks(cursor);
  while (t != End()) {
    StyleToken* at = t;
    auto value = ReadValue(at, End(), 0);
    if (!value) break;
    value->parent_ = list.get();
    list->values_.push_back(std::move(value));
    t = SkipBlanks(at);
    // Set to the place right after the value, before the blanks that t has skipped, so blanks
    // after the last value are left to the caller. Reading ends at the first token that is no
    // value, and what was read until then is kept.
    cursor = at;
  }
  if (list->values_.empty()) return nullptr;
  return Root(std::move(list));
}

std::unique_ptr<DeclarationList> StyleGrammar::ParseDeclarationList(StyleToken*& cursor) {
  TakeRest(cursor);
  auto list = std::make_unique<DeclarationList>();
  // There is no real "{" here, so the list head stands in for it: open_->Next() is then the first
  // token, as it is in a block.
  list->open_ = End();
  ParseDeclarations(list.get(), End()->Next(), End());
  return Root(std::move(list));
}

std::unique_ptr<MediaList> StyleGrammar::ParseWholeMediaList() { return Root(ParseMediaList(End()->Next(), End())); }

std::unique_ptr<Declaration> StyleGrammar::ParseSingleDeclaration() {
  // The whole text must be one declaration. With a ";" at the end, as in "color:red;", the values
  // do not parse and the result is null.
  return Root(ParseDeclaration(End()->Next(), End()));
}

bool StyleGrammar::ParseValueChain(StyleTokenChain chain, bool withPriority, StyleValueVector& values,
                                   bool& important) {
  // Set before the first return, so the caller gets a defined value even for an empty chain.
  important = false;
  if (chain.Empty()) return false;
  // Null is the end of a loose chain. When a priority is found the range ends at its "!" instead.
  // Without withPriority the "!" stays in the range and makes ParseValues fail.
  StyleToken* valueEnd = nullptr;
  StyleToken* last = LastSolid(chain.first, nullptr);
  if (withPriority && last && last->Type() == StyleTokenType::kIdent &&
      EqualsStyleNameNoCase(last->Text(), u"important")) {
    StyleToken* bang = last->Prev();
    while (bang && bang->IsBlank()) bang = bang->Prev();
    if (bang && bang->IsDelim(u'!')) {
      valueEnd = bang;
      important = true;
    }
  }
  return ParseValues(chain.first, valueEnd, values, 0);
}

std::unique_ptr<SelectorList> StyleGrammar::ParseSelectorChain(StyleTokenChain chain) {
  if (chain.Empty()) return nullptr;
  // The null end works because the selector reader compares Next() with end before using it. The
  // list gets no token list of its own here.
  return ParseSelectors(chain.first, nullptr);
}
