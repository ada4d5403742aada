// The link markup of hyperlink texts: <a href="target">text</a>, or <a>text</a>
// for a link without a target; everything else is plain text, in which
// &lt; &gt; &quot; and &amp; stand for the signs that would be markup.
#pragma once

#include "platform/base/strings/cstring.h"

struct LinkSplit {
  CString before;
  CString text;
  CString target;
  CString rest;
};

// The first complete link of markup; false when there is none (an unclosed
// tag included), and the whole markup is then plain.
bool SplitFirstLink(const CString& markup, LinkSplit& split);

// The shown form of a text piece: the four escapes replaced by their signs.
CString DecodeLinkEntities(const CString& text);

// Plain text as link markup shows it: the signs that would be markup
// escaped.
CString EscapeLinkText(const CString& text);

// The whole text as one link to the target; a quote in the target, which
// would end it early, is percent-escaped.
CString LinkMarkup(const CString& target, const CString& text);
