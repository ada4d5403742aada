// The page resolver's list answers: the marker kind from TYPE and CSS
// list-style-type, and the single list-style-position and -image values.
#include "engine/css/style_set.h"
#include "engine/css/style_value.h"
#include "engine/layout/page_style_resolver.h"
#include "engine/model/history/style_tables.h"

// An untagged run is not looked up in the table. An empty CSS type is passed on as null, so the
// free function of the same name can tell that CSS gave none.
int PageStyleResolver::GetListStyle(Run* run, bool* isExplicit) {
  SmartPointer<StyleSet> style = run && run->IsTagged() ? StyleOf(run) : SmartPointer<StyleSet>();
  CString type;
  StyleValueRef value;
  if (style && style->GetProperty(STYLE_PROP_LIST_STYLE_TYPE, value) == 1) value.GetString(type);
  return ::GetListStyle(run, type.IsEmpty() ? nullptr : static_cast<const char16_t*>(type), isExplicit);
}

int PageStyleResolver::GetListMarkerCss(Run* run, CString* imageAddress) {
  // Emptied before any return, so the caller never keeps an address from an earlier run.
  if (imageAddress) imageAddress->Empty();
  SmartPointer<StyleSet> style = run && run->IsTagged() ? StyleOf(run) : SmartPointer<StyleSet>();
  if (!style) return 0;
  StyleValueRef value;
  if (imageAddress && style->GetProperty(STYLE_PROP_LIST_STYLE_IMAGE, value) == 1)
    value.GetURL(*imageAddress, CString(), CString());
  // 0 means no usable position, 1 inside and 2 outside; case is ignored, and another word leaves
  // 0.
  int position = 0;
  if (style->GetProperty(STYLE_PROP_LIST_STYLE_POSITION, value) == 1) {
    CString word;
    value.GetString(word);
    if (word.CompareNoCase(u"inside") == 0) position = 1;
    if (word.CompareNoCase(u"outside") == 0) position = 2;
  }
  return position;
}
