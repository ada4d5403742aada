// Filling dialog lists with what the tag libraries know: tag names, the
// attribute names of a tag, the values of an attribute; and showing a text
// in such a list. The fillers take the adapter over and free it.
#pragma once

#include <memory>

#include "engine/markup/tags/combo_or_list_box.h"
#include "platform/base/collections/afxcoll.h"

struct TagLibraryScope;

// Selects the entry equal to the text; without one, a combo box with an edit
// field gets the text in its field when the field holds another text.
void SelectComboText(CComboOrListBoxTplBase& list, const char16_t* text);

// Keeps the list in ascending case-sensitive order and free of duplicates.
void InsertSortedUnique(CStringList& list, const CString& text);

// The tag names the scope's libraries offer, sorted and without duplicates;
// hidden tags only with includeHidden (dialogs pass 0). text: shown when not
// null.
void FillTagNameChoices(std::unique_ptr<CComboOrListBoxTplBase> list, bool includeHidden, const TagLibraryScope& scope,
                        const char16_t* text);

// The attribute names of the tag, lower-cased: those its definition declares
// in case-insensitive order; without a definition (unless noFallback) the
// built-in attribute names ABOVE to Y in id order.
void FillAttributeNameList(std::unique_ptr<CComboOrListBoxTplBase> list, const char16_t* tagName,
                           const TagLibraryScope& scope, const char16_t* text, bool noFallback);

// The values the library lists for the attribute of the tag, lower-cased, in
// their order; nothing without a definition.
void FillAttributeValueList(std::unique_ptr<CComboOrListBoxTplBase> list, const char16_t* tagName,
                            const char16_t* attrName, const TagLibraryScope& scope, const char16_t* text);
