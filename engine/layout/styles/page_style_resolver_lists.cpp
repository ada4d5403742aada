// The page resolver's answers for lists and objects: the marker kind from TYPE
// and list-style-type, the single list-style-position and -image values, and
// an object's vertical alignment from ALIGN and CSS vertical-align.
#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/model/history/style_tables.h"

// The computed list-style-type is handed on as text to the free function of the same name, which
// chooses the marker; it gets null when the style gives no type or an empty one.
int PageStyleResolver::GetListStyle(Run* run, bool* isExplicit) {
  SmartPointer<StyleSet> style = run && run->IsTagged() ? StyleOf(run) : SmartPointer<StyleSet>();
  CString type;
  StyleValueRef value;
  if (style && style->GetProperty(STYLE_PROP_LIST_STYLE_TYPE, value) == 1) value.GetString(type);
  // The leading :: is needed: without it the name would find this method instead of the free
  // function.
  return ::GetListStyle(run, type.IsEmpty() ? nullptr : static_cast<const char16_t*>(type), isExplicit);
}

// Returns 1 for inside, 2 for outside, and 0 without a style or with another word. The address is
// emptied first, so the early return leaves no old one behind.
int PageStyleResolver::GetListMarkerCss(Run* run, CString* imageAddress) {
  if (imageAddress) imageAddress->Empty();
  SmartPointer<StyleSet> style = run && run->IsTagged() ? StyleOf(run) : SmartPointer<StyleSet>();
  if (!style) return 0;
  StyleValueRef value;
  if (imageAddress) StyleURL(style.Get(), STYLE_PROP_LIST_STYLE_IMAGE, STYLE_PROP_LIST_STYLE, imageAddress);
  int position = 0;
  if (style->GetProperty(STYLE_PROP_LIST_STYLE_POSITION, value) == 1) {
    CString word;
    value.GetString(word);
    if (word.CompareNoCase(u"inside") == 0) position = 1;
    if (word.CompareNoCase(u"outside") == 0) position = 2;
  }
  return position;
}

int PageStyleResolver::GetObjectAlignment(Run* run) {
  SmartPointer<StyleSet> style = run && run->IsTagged() ? StyleOf(run) : SmartPointer<StyleSet>();
  StyleValueRef value;
  if (style && style->GetProperty(STYLE_PROP_VERTICAL_ALIGN, value)) {
    // A percentage gives 2 whatever its amount, so 10% and -50% come out alike.
    if (value.GetType() == STYLE_VALUE_PERCENTAGE) return 2;
    CString word;
    value.GetString(word);
    struct Keyword {
      const char16_t* text;
      int code;
    };
    static const Keyword kWords[] = {{u"baseline", 3},    {u"bottom", 2}, {u"none", 2},     {u"sub", 2}, {u"super", 2},
                                     {u"text-bottom", 2}, {u"middle", 6}, {u"text-top", 5}, {u"top", 4}};
    for (const Keyword& k : kWords)
      if (word.CompareNoCase(k.text) == 0) return k.code;
  }
  // Reached without a style or the property, and also with a word that is not in the table.
  return ObjectAlignmentOfAttribute(run);
}
