/*
 * Answers callers' questions about parsed style values (text, address, length, clip rectangle) and
 * walks runs of values. The handle methods decode on demand from the value's source tokens, so the
 * written form stays intact for printing. An iterator's Begin overloads pick the value vector and
 * hand over to Settle, which finds the first value to show; Next steps on and settles again.
 * Handles and iterators own nothing, so the parsed elements must outlive them.
 */
#include "engine/css/rules/style_value.h"

#include <algorithm>
#include <cmath>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/tokens/style_text.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_links.h"

void StyleValueRef::Print(CString& out) const {
  if (value_) {
    value_->Print(out);
  } else {
    out.Empty();
  }
}

void StyleValueRef::GetString(CString& out) const {
  if (!value_) {
    out.Empty();
    return;
  }
  const StyleToken* first = value_->GetSpan().first;
  if (first->Type() == StyleTokenType::kHash) {
    out = CString(u"#" + DecodeStyleEscapes(first->Text().substr(1)));
  } else if (first->Type() == StyleTokenType::kIdent) {
    out = CString(DecodeStyleEscapes(first->Text()));
  } else {
    Print(out);
  }
}

bool StyleValueRef::GetRawString(CString& out) const {
  out.Empty();
  if (GetType() == STYLE_VALUE_STRING) {
    out = CString(DecodeStyleString(value_->GetSpan().first->Text()));
    return true;
  }
  if (GetType() == STYLE_VALUE_URL) {
    const std::u16string_view token = value_->GetSpan().first->Text();
    // The offsets count in the raw token, so the content is cut out before its escapes are
    // resolved: url(r\29.gif) gives r).gif.
    const StyleUriParts parts = SplitStyleUri(token);
    out = CString(DecodeStyleEscapes(token.substr(parts.contentStart, parts.contentEnd - parts.contentStart)));
    return true;
  }
  return false;
}

bool StyleValueRef::GetURL(CString& out, const CString& base, const CString& docPath) const {
  out.Empty();
  CString link;
  // GetRawString also accepts plain strings, so the type is checked first.
  if (GetType() != STYLE_VALUE_URL || !GetRawString(link)) return false;
  CString folder;
  CString siteRoot;
  if (!base.IsEmpty()) {
    // The folder keeps its final slash, so /css/main.css gives /css/. siteRoot stays empty on this
    // path and is passed on as null.
    folder = base.Left(base.ReverseFind(u'/') + 1);
  } else {
    MakeFolderFileURLs(docPath, folder, siteRoot);
  }
  MakeAbsoluteURL(folder.IsEmpty() ? nullptr : folder.GetString(), siteRoot.IsEmpty() ? nullptr : siteRoot.GetString(),
                  link, out);
  return true;
}

double StyleValueRef::GetLength(int unit, double fontSizePx, double rootFontPx) const {
  double pixels = 0;
  switch (GetType()) {
    case STYLE_VALUE_NUMBER: pixels = GetNumber(); break;
    case STYLE_VALUE_LENGTH:
      // Font-relative units become pixels first and are converted below: 2em at 16 pixels is 32,
      // 2ex is 16. Other units go straight to the converter; a failed conversion gives 0.
      if (GetUnit() == STYLE_UNIT_EM) {
        pixels = GetNumber() * fontSizePx;
      } else if (GetUnit() == STYLE_UNIT_EX) {
        pixels = GetNumber() * fontSizePx / 2;
      } else if (GetUnit() == STYLE_UNIT_REM) {
        pixels = GetNumber() * rootFontPx;
      } else {
        double converted = 0;
        return ConvertStyleLength(GetNumber(), GetUnit(), unit, converted) ? converted : 0;
      }
      break;
    default: return 0;
  }
  double converted = 0;
  return ConvertStyleLength(pixels, STYLE_UNIT_PX, unit, converted) ? converted : 0;
}

bool StyleValueRef::GetRectValues(StyleValueIterator& values, int& count) const {
  count = 0;
  if (GetType() != STYLE_VALUE_OTHER) return false;
  // Commas are not counted, matching the iterator below that skips them: rect(1px, 2px) and
  // rect(1px 2px) both count 2.
  for (const auto& argument : value_->GetArguments()) {
    if (argument->GetType() != STYLE_VALUE_COMMA) ++count;
  }
  values.Begin(*value_, true);
  return true;
}

bool StyleValueRef::GetRect(int unit, RECT& rect, int& edges, double fontSizePx) const {
  edges = 0;
  StyleValueIterator values;
  int count = 0;
  if (!GetRectValues(values, count) || count != 4) return false;
  LONG sides[4] = {};
  int side = 0;
  for (StyleValueRef value = values.Current(); value; value = values.Next(), ++side) {
    // An auto side stays 0; right (1) and bottom (2) also set a flag, top and left do not.
    if (value.GetKeyword() == STYLE_KW_AUTO) {
      if (side == 1) edges |= 2;
      if (side == 2) edges |= 4;
      continue;
    }
    if (value.GetType() != STYLE_VALUE_LENGTH && value.GetType() != STYLE_VALUE_NUMBER) return false;
    sides[side] = static_cast<LONG>(std::lround(value.GetLength(unit, fontSizePx)));
  }
  // Sides are read as top, right, bottom, left, so rect(1px 2px 3px 4px) becomes left 4, top 1,
  // right 2, bottom 3. A side that fails above leaves the caller's rect unchanged.
  rect = RECT{sides[3], sides[0], sides[1], sides[2]};
  return true;
}

StyleValueRef StyleValueList::GetValue(int index) const {
  return index >= 0 && index < GetCount() ? StyleValueRef(values_[static_cast<std::size_t>(index)].get())
                                          : StyleValueRef();
}

StyleTokenChain StyleValueList::GetSpan() const {
  if (values_.empty()) return {};
  return {values_.front()->GetSpan().first, values_.back()->GetSpan().last};
}

// --- Iterator ---------------------------------------------------------------

StyleValueRef StyleValueIterator::Begin(const Declaration& declaration) {
  *this = StyleValueIterator();
  values_ = &declaration.GetValues();
  return Settle();
}

StyleValueRef StyleValueIterator::Begin(const DeclarationList& list) {
  *this = StyleValueIterator();
  list_ = &list;
  // For an empty list values_ stays null, which Settle takes as the end.
  if (list.GetCount() > 0) values_ = &list.GetDeclaration(0)->GetValues();
  return Settle();
}

StyleValueRef StyleValueIterator::Begin(const StyleValueList& list) {
  *this = StyleValueIterator();
  values_ = &list.GetValues();
  return Settle();
}

StyleValueRef StyleValueIterator::Begin(const StyleValue& function, bool skipCommas) {
  *this = StyleValueIterator();
  values_ = &function.GetArguments();
  skipCommas_ = skipCommas;
  return Settle();
}

StyleValueRef StyleValueIterator::Begin(const Declaration& declaration, int first, int end) {
  *this = StyleValueIterator();
  values_ = &declaration.GetValues();
  // Negative bounds become 0 before the cast, which would turn -1 into the largest index.
  index_ = static_cast<std::size_t>(std::max(first, 0));
  end_ = static_cast<std::size_t>(std::max(end, 0));
  return Settle();
}

// Leaves index_ on a value the walk may show, passing commas if asked and moving to the list's
// next declaration when one is used up or has no values. A null values_ marks the end.
StyleValueRef StyleValueIterator::Settle() {
  while (values_) {
    while (index_ < std::min(values_->size(), end_)) {
      const StyleValue* value = (*values_)[index_].get();
      if (!(skipCommas_ && value->GetType() == STYLE_VALUE_COMMA)) return StyleValueRef(value);
      ++index_;
    }
    if (!list_ || declaration_ + 1 >= list_->GetCount()) {
      values_ = nullptr;
      break;
    }
    values_ = &list_->GetDeclaration(++declaration_)->GetValues();
    index_ = 0;
  }
  return StyleValueRef();
}

StyleValueRef StyleValueIterator::Next() {
  if (!values_) return StyleValueRef();
  ++index_;
  return Settle();
}

StyleValueRef StyleValueIterator::Current() const {
  return values_ && index_ < std::min(values_->size(), end_) ? StyleValueRef((*values_)[index_].get())
                                                             : StyleValueRef();
}

int StyleValueIterator::PeekNextType() const {
  // Stepping a copy leaves this walk in place; the peek can cross into the next declaration of a
  // list.
  StyleValueIterator copy = *this;
  return copy.Next().GetType();
}

const Declaration* StyleValueIterator::CurrentDeclaration() const {
  if (!values_) return nullptr;
  if (list_) return list_->GetDeclaration(declaration_);
  // Without a list the declaration is found through the first value's parent, whose kind is
  // checked because the static_cast itself checks nothing.
  const StyleSheetElement* parent = (*values_).empty() ? nullptr : (*values_)[0]->GetParent();
  return parent && parent->GetKind() == StyleElementKind::kDeclaration ? static_cast<const Declaration*>(parent)
                                                                       : nullptr;
}
