/*
 * Turns the tag callbacks of SimpleParser into stored texts and cache records. For each tag
 * StartTag resets the pending state, SetAttribute fills it in and EndStartTag acts on it; EndTag
 * closes what is still open. conditions_ and hadElse_ grow and shrink together, with one entry for
 * each open "if". skipDepth_ counts the open "if" elements whose current branch does not count,
 * and a string is stored only while it is 0.
 */
#include "foundation/strings/string_parser_context.h"

#include "foundation/strings/string_cache_form.h"
#include "foundation/strings/string_table.h"

namespace {

// What an "if" asks of the program.
constexpr std::u16string_view kProduct = u"quillory";
constexpr std::u16string_view kPlatform = u"windows";

}  // namespace

StringParserContext::StringParserContext(StringTable& table, EntityEncoder* encoder)
    : SimpleParser(encoder, nullptr, false), table_(table) {}

// The comparison is exact, so "String" is kOther and its attributes are ignored.
StringParserContext::Kind StringParserContext::KindOf(std::u16string_view name) {
  if (name == u"string") return Kind::kString;
  if (name == u"if") return Kind::kIf;
  if (name == u"else") return Kind::kElse;
  return Kind::kOther;
}

bool StringParserContext::StartTag(std::u16string_view name) {
  SimpleParser::StartTag(name);
  current_ = KindOf(name);
  counting_ = false;
  switch (current_) {
    case Kind::kString:
      // A string in a skipped branch is not pushed and leaves counting_ false, so SetAttribute and
      // EndStartTag pass over it and EndTag must not pop it.
      if (skipDepth_ == 0) {
        PushElement(CurrentElementId(), CurrentElementName(), false);
        counting_ = true;
        id_.Empty();
        value_.Empty();
      }
      return true;
    case Kind::kIf:
      PushElement(CurrentElementId(), CurrentElementName(), false);
      // SetAttribute can only turn this false. An "if" without product or platform therefore
      // counts, and one with both needs both to match.
      condition_ = true;
      return true;
    case Kind::kElse: {
      const Element* innermost = InnermostElement();
      if (!innermost || innermost->name != u"if") {
        Error(CString(u"<else> tags can only be used in <if> tags"), 0);
        return false;
      }
      return true;
    }
    default: return true;
  }
}

bool StringParserContext::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view,
                                       std::u16string_view, bool) {
  if (current_ == Kind::kString && counting_) {
    if (name == u"id") id_ = value;
    if (name == u"value") value_ = value;
  } else if (current_ == Kind::kIf) {
    if ((name == u"product" && value != kProduct) || (name == u"platform" && value != kPlatform)) condition_ = false;
  }
  return true;
}

void StringParserContext::StoreString() {
  // The reports in this method do not stop the store: a string without an id goes under the empty
  // key, and a colliding one replaces the earlier text.
  if (id_.IsEmpty()) Error(CString(u"missing or empty \"id\" attribute in <string/> tag"), 0);
  DWORD number = 0;
  if (ParseNumericStringKey(id_.View(), number)) {
    if (number <= 0xFFFF) Error(CString(u"string id is in the range reserved for resources (0-65535)"), 0);
    // The table may already hold texts from files loaded before, so a repeat across files is
    // reported too.
    if (table_.FindNumber(number)) Error(CString(u"string id collides with a previously defined string"), 0);
    table_.StoreNumber(number, value_.View());
    AppendNumberedStringRecord(cacheForm_, number, value_.View());
  } else {
    if (table_.FindKey(id_.View())) Error(CString(u"string id collides with a previously defined string"), 0);
    table_.StoreKey(id_.View(), value_.View());
    AppendKeyedStringRecord(cacheForm_, id_.View(), value_.View());
  }
}

bool StringParserContext::EndStartTag(std::u16string_view trailer, int flags) {
  // The state of this tag is copied first, so the steps below depend neither on what the base call
  // leaves behind nor on the resets after it.
  const Kind kind = current_;
  const bool counting = counting_;
  const int elementId = CurrentElementId();
  const CString elementName = CurrentElementName();
  SimpleParser::EndStartTag(trailer, flags);
  current_ = Kind::kOther;
  counting_ = false;
  switch (kind) {
    case Kind::kString:
      if (!counting) return true;
      StoreString();
      // A self-closing tag pops here the element that StartTag pushed.
      return !IsSelfClosingTail(trailer) || PopElement(elementId, elementName);
    case Kind::kIf:
      conditions_.push_back(condition_);
      hadElse_.push_back(false);
      if (!condition_) ++skipDepth_;
      // "<if .../>" holds nothing: it closes at once.
      return !IsSelfClosingTail(trailer) || (PopElement(elementId, elementName) && CloseIf());
    case Kind::kElse:
      if (hadElse_.empty()) return true;
      if (hadElse_.back()) {
        Error(CString(u"two <else/> tags in the same <if> tag"), 0);
        return false;
      }
      hadElse_.back() = true;
      // "else" swaps the branches: after a true condition skipping begins, after a false one it
      // ends.
      skipDepth_ += conditions_.back() ? 1 : -1;
      return true;
    default: return true;
  }
}

bool StringParserContext::CloseIf() {
  // CloseIf undoes the skip this "if" still holds. A false one with "else" (false, true) gave it
  // back at the "else", and a true one without "else" (true, false) never took it.
  if (conditions_.empty()) return true;
  // A false "if" without "else" and a true one with "else" end in the branch
  // that did not count.
  if (conditions_.back() == hadElse_.back()) --skipDepth_;
  conditions_.pop_back();
  hadElse_.pop_back();
  return true;
}

bool StringParserContext::EndTag(std::u16string_view name) {
  SimpleParser::EndTag(name);
  switch (KindOf(name)) {
    case Kind::kString: return skipDepth_ != 0 || PopElement(CurrentElementId(), CurrentElementName());
    case Kind::kIf: return PopElement(CurrentElementId(), CurrentElementName()) && CloseIf();
    default: return true;
  }
}
