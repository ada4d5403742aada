// Text helpers that compose shorthand values from their parts.
#pragma once

#include "platform/base/strings/cstring.h"

// The shortest CSS form of four side values (one, two, three or four parts,
// compared exactly); false when a part is empty.
bool ComposeFourSideValue(const CString& top, const CString& right, const CString& bottom, const CString& left,
                          CString& out);
// The non-empty parts in order, joined by single blanks; false when all are
// empty.
bool ComposeThreePartValue(const CString& first, const CString& second, const CString& third, CString& out);

// font: style, weight, variant, then size with "/" and the line height when
// both are given, then the family; empty parts are left out.
CString ComposeFontShorthand(const CString& style, const CString& weight, const CString& variant, const CString& size,
                             const CString& lineHeight, const CString& family);
// background: the non-empty parts in this order; empty when all are empty.
CString ComposeBackgroundShorthand(const CString& color, const CString& image, const CString& repeat,
                                   const CString& attachment, const CString& position);
// list-style: the type and the image unless "none", "none" once when either
// is "none", then the position.
CString ComposeListStyleShorthand(const CString& type, const CString& image, const CString& position);
