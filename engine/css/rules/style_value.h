// Values of declarations: one element per written value (commas and slashes
// included), with the type, unit and number the cascade and the style pages
// read, and the handle and iterator callers use.
#pragma once

#include <memory>
#include <vector>

#include "engine/css/tokens/style_sheet_element.h"
#include "engine/model/history/style_tables.h"

class StyleValue;
using StyleValueVector = StyleElementVector<StyleValue>;

class StyleValue : public StyleSheetElement {
 public:
  StyleValue() : StyleSheetElement(StyleElementKind::kValue) {}

  // A keyword id (1 to 99) or a STYLE_VALUE_TYPE code.
  int GetType() const { return type_; }
  int GetUnit() const { return unit_; }
  double GetNumber() const { return number_; }
  // The arguments of a function value, one level deep (empty when they are
  // not all values).
  const StyleValueVector& GetArguments() const { return arguments_; }

 private:
  friend class StyleGrammar;

  int type_ = STYLE_VALUE_OTHER;
  int unit_ = STYLE_UNIT_NONE;
  double number_ = 0;
  StyleValueVector arguments_;
};

class StyleValueIterator;

// The value handle; empty (false) at the end of an iteration.
class StyleValueRef {
 public:
  StyleValueRef() = default;
  explicit StyleValueRef(const StyleValue* value) : value_(value) {}

  explicit operator bool() const { return value_ != nullptr; }
  const StyleValue* Get() const { return value_; }

  int GetType() const { return value_ ? value_->GetType() : 0; }
  // The unit code of a length, 0 for other values.
  int GetUnit() const { return value_ ? value_->GetUnit() : STYLE_UNIT_NONE; }
  // The number of a length, number or percentage (negative after "-").
  double GetNumber() const { return value_ ? value_->GetNumber() : 0; }
  // The keyword id, 0 when the value is no keyword.
  int GetKeyword() const { return GetType() > 0 && GetType() < STYLE_KW_COUNT ? GetType() : 0; }

  // Identifiers (escapes resolved), hashes and functions as stored; any other
  // value as printed.
  void GetString(CString& out) const;
  // The text of a string value or the address of a url() value; false (and
  // empty) for other values.
  bool GetRawString(CString& out) const;
  // The address of a url() value resolved against the base address when one
  // is given (a BASE element or the sheet's own URL), else against the
  // document's path and its site root; false (and empty) for other values.
  bool GetURL(CString& out, const CString& base, const CString& docPath) const;
  // The value as written.
  void Print(CString& out) const;
  void GetSourceText(CString& out) const { Print(out); }

  // A length in another unit (1 to 8); em and ex count against fontSizePx,
  // rem against rootFontPx, the root element's. A plain number counts as
  // pixels; other values give 0.
  double GetLength(int unit, double fontSizePx = kDefaultFontSizePx, double rootFontPx = kStyleRootFontPixels) const;
  double GetHorizontalLength(double fontSizePx = kDefaultFontSizePx) const {
    return GetLength(STYLE_UNIT_HORZ_PIXELS, fontSizePx);
  }
  double GetVerticalLength(double fontSizePx = kDefaultFontSizePx) const {
    return GetLength(STYLE_UNIT_VERT_PIXELS, fontSizePx);
  }

  // The four values of rect(top right bottom left) in unit; auto right and
  // bottom edges set the edge flags 2 and 4 (they follow the box size).
  bool GetRect(int unit, RECT& rect, int& edges, double fontSizePx = kDefaultFontSizePx) const;
  bool GetRectValues(StyleValueIterator& values, int& count) const;

  static constexpr double kDefaultFontSizePx = 16.0;

 private:
  const StyleValue* value_ = nullptr;
};

// A list of values parsed on their own (StyleParser::ParseValueList).
class StyleValueList : public StyleSheetElement {
 public:
  StyleValueList() : StyleSheetElement(StyleElementKind::kValueList) {}
  int GetCount() const { return static_cast<int>(values_.size()); }
  StyleValueRef GetValue(int index) const;
  const StyleValueVector& GetValues() const { return values_; }
  StyleTokenChain GetSpan() const override;

 private:
  friend class StyleGrammar;
  StyleValueVector values_;
};

class Declaration;
class DeclarationList;

// Walks the values of one declaration, of every declaration of a list, of a
// value list, or the arguments of a function value.
class StyleValueIterator {
 public:
  StyleValueIterator() = default;

  StyleValueRef Begin(const Declaration& declaration);
  StyleValueRef Begin(const DeclarationList& list);
  StyleValueRef Begin(const StyleValueList& list);
  StyleValueRef Begin(const StyleValue& function, bool skipCommas);
  // The values first to end (exclusive) of a declaration: the part of a
  // shorthand that gives one of its properties.
  StyleValueRef Begin(const Declaration& declaration, int first, int end);
  // The next value, empty at the end.
  StyleValueRef Next();
  // The type of the value after the current one, 0 when there is none.
  int PeekNextType() const;
  StyleValueRef Current() const;
  // The declaration of the current value (null outside declaration lists).
  const Declaration* CurrentDeclaration() const;

 private:
  StyleValueRef Settle();

  const DeclarationList* list_ = nullptr;
  int declaration_ = 0;
  const StyleValueVector* values_ = nullptr;
  std::size_t index_ = 0;
  std::size_t end_ = static_cast<std::size_t>(-1);
  bool skipCommas_ = false;
};
