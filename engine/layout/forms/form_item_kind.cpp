/*
 * Turns an element's tag and attributes into the numbers and captions a form control is built
 * from. ClassifyFormElement maps the tag and hands INPUT and SELECT to their own helpers; the kind
 * it returns is what FormControlId and FormBaselineMetric switch on. FormMetricsKindFor chooses a
 * table number, FormMetrics gives the table for it, and FormBaselineMetric reads entries of that
 * table by fixed index, so the order of the numbers in kMetrics must not change. The caption
 * helpers and the line-room and caret-zone rules stand apart and work on plain values.
 */
#include "engine/layout/forms/form_item_kind.h"

#include <algorithm>

#include "engine/model/documents/doc_type_info.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

// Version 4 of the layout-engine doctype, other documents, version 5 on.
constexpr int kMetrics[3][kFormMetricsCount] = {
    {6, 3, 5,  2, -7, 7, 7, 0, 0, 5,  1, -2, 5, 0,  -2, 21, 18, 0, 1, -6, 0, 3,
     5, 2, -6, 3, 24, 3, 3, 4, 0, -4, 1, -6, 5, -4, -4, 5,  5,  3, 4, 5,  4, 4},
    {8, 4, 0,  0, -4, 7, 7, 1, 0, 3,  0, -2, 0, 0,  0,  21, 18, 0, 1, -6, 0, 3,
     0, 0, -4, 3, 24, 3, 3, 0, 0, -4, 1, -4, 5, -4, -4, 5,  5,  3, 4, 5,  4, 4},
    {8, 4, 0,  0, -7, 7, 7, -2, 1, 2,  0, -2, 0, 0,  0,  21, 18, 0, 1, -6, 0, 3,
     0, 0, -4, 3, 24, 3, 3, 0,  0, -4, 1, -4, 5, -4, -4, 5,  3,  2, 4, 3,  1, 4},
};

// TYPE is matched by FormIsLeadingPart, so a shortened word counts and the order of the tests
// decides between keywords that begin alike: "r" gives a reset button, while "ra" gives a radio
// button. An unknown word ends as a text field.
FormClassification ClassifyInput(Run* run) {
  FormClassification out;
  const char16_t* type = run->GetAttribute(ATTR_TYPE, nullptr, false);
  // The matching loop needs a real string. An empty one is a leading part of "text", so a missing
  // TYPE becomes a text field at the first test.
  if (!type) type = u"";
  const char16_t* value = run->GetAttribute(ATTR_VALUE, nullptr, false);
  struct Button {
    const char16_t* keyword;
    const char16_t* caption;
  };
  static constexpr Button kButtons[] = {{u"submit", u"Submit"}, {u"reset", u"Reset"}, {u"button", u"Button"}};
  if (FormIsLeadingPart(type, u"text")) {
    out.kind = kFormText;
  } else if (FormIsLeadingPart(type, u"password")) {
    out.kind = kFormPassword;
  } else {
    for (const Button& b : kButtons) {
      if (!FormIsLeadingPart(type, b.keyword)) continue;
      out.kind = kFormButton;
      // The stock caption stands in only for a null VALUE; an empty value that is there leaves the
      // button blank.
      out.label = value ? CString(value) : CString(b.caption);
      return out;
    }
    if (FormIsLeadingPart(type, u"radio")) {
      out.kind = kFormRadio;
      // Returns with an empty label, so the VALUE of a radio button or check box is never taken
      // for its caption.
      return out;
    }
    if (FormIsLeadingPart(type, u"checkbox")) {
      out.kind = kFormCheckBox;
      return out;
    }
    if (FormIsLeadingPart(type, u"file")) {
      out.kind = kFormFile;
    } else if (FormIsLeadingPart(type, u"image")) {
      out.kind = kFormImage;
      // An image is labelled by its ALT text, and the early return keeps VALUE from replacing it
      // below.
      out.label = FormAttrText(run, ATTR_ALT);
      return out;
    } else if (FormIsLeadingPart(type, u"qvcolorbutton")) {
      out.kind = kFormColorButton;
      return out;
    } else {
      out.kind = kFormText;
    }
  }
  // Reached by text, password, file and unknown types, whose label is their VALUE.
  out.label = value ? CString(value) : CString();
  return out;
}

// The first rule that fits wins: TYPE, then MULTIPLE, then SIZE, then EDITABLE. A SELECT with a
// SIZE therefore never has its EDITABLE looked at, and one with MULTIPLE is a multiple list
// whatever its SIZE.
FormClassification ClassifySelect(Run* run) {
  FormClassification out;
  const char16_t* type = run->GetAttribute(ATTR_TYPE, nullptr, false);
  if (type && FormIsLeadingPart(type, u"qvdatabasetree")) {
    out.kind = kFormDatabaseTree;
    out.label = FormAttrText(run, ATTR_NAME);
  } else if (type && FormIsLeadingPart(type, u"qvparameterlist")) {
    out.kind = kFormParameterList;
    out.label = FormAttrText(run, ATTR_NAME);
  } else if (run->GetAttribute(ATTR_MULTIPLE, nullptr, false)) {
    out.kind = kFormMultiListBox;
  } else if (const char16_t* size = run->GetAttribute(ATTR_SIZE, nullptr, false)) {
    // _wtoi gives 0 for text that is no number, so such a SIZE means a drop-down, as does 1; a
    // list box starts at 2.
    out.kind = _wtoi(size) > 1 ? kFormListBox : kFormDropDown;
  } else if (const char16_t* editable = run->GetAttribute(ATTR_EDITABLE, nullptr, false)) {
    out.kind = FormTextIs(editable, u"true") ? kFormEditableDropDown : kFormDropDown;
  } else {
    out.kind = kFormDropDown;
  }
  return out;
}

// Where the "&" goes for a key: before the first upper-case, else the first
// lower-case occurrence; -1 when neither occurs.
int KeyPosition(const CString& text, char16_t key) {
  // Subtracting 32 turns an ASCII lower-case letter into its capital; other keys, such as digits,
  // stay as they are.
  const char16_t upper = key >= u'a' && key <= u'z' ? static_cast<char16_t>(key - 32) : key;
  const int at = text.Find(upper);
  return at >= 0 ? at : text.Find(FoldAscii(key));
}

// Gives the key as a capital in brackets: "k" becomes "(&K)".
CString KeyMark(char16_t key) {
  const char16_t upper = key >= u'a' && key <= u'z' ? static_cast<char16_t>(key - 32) : key;
  CString mark(u"(&");
  mark += upper;
  mark += u")";
  return mark;
}

// Cuts blanks, tabs and line ends off the end, so that a key mark added next sits right against
// the text. A text of blanks alone becomes empty.
void TrimCaptionEnd(CString& text) {
  int n = text.GetLength();
  while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == u'\t' || text[n - 1] == u'\r' || text[n - 1] == u'\n')) --n;
  text = text.Left(n);
}

}  // namespace

// The keyword running out first ends the loop with false, so nothing is read past its end:
// "textarea" is no leading part of "text", but "te" is. Neither pointer may be null.
bool FormIsLeadingPart(const char16_t* value, const char16_t* keyword) {
  for (; *value; ++value, ++keyword)
    if (!*keyword || FoldAscii(*value) != FoldAscii(*keyword)) return false;
  return true;
}

bool FormTextIs(const char16_t* text, const char16_t* keyword) {
  if (!text) return false;
  for (; *text && *keyword; ++text, ++keyword)
    if (FoldAscii(*text) != FoldAscii(*keyword)) return false;
  // The loop stops where either text ends; the two characters are equal here only when both have
  // ended, so "sub" does not pass for "submit".
  return *text == *keyword;
}

CString FormAttrText(Run* run, int attrId) {
  const char16_t* value = run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
  return value ? CString(value) : CString();
}

// Nothing is put in place of the breaks, so "a\r\nb" becomes "ab".
void FormRemoveLineBreaks(CString& text) {
  text.Remove(u'\r');
  text.Remove(u'\n');
}

CString FormCollapseWhiteSpace(const CString& text) {
  CString out;
  // Starting as if after a blank is what drops the leading ones. A run at the end still leaves one
  // space: "  a \t b " becomes "a b ".
  bool blank = true;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      if (!blank) out += u' ';
      blank = true;
    } else {
      out += c;
      blank = false;
    }
  }
  return out;
}

// The fallback covers a null run or an absent attribute only; a value that is no number gives 0
// from _wtoi.
int FormAttrInt(Run* run, int attrId, int fallback) {
  const char16_t* value = run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
  return value ? _wtoi(value) : fallback;
}

FormClassification ClassifyFormElement(Run* run) {
  if (!run) return {};
  switch (MapThirdPartyTag(run->tag)) {
    case TAG_INPUT: return ClassifyInput(run);
    case TAG_QV_TREECONTROL: {
      FormClassification out;
      out.kind = kFormTree;
      out.label = FormAttrText(run, ATTR_NAME);
      return out;
    }
    case TAG_SELECT: return ClassifySelect(run);
    case TAG_TEXTAREA: {
      FormClassification out;
      out.kind = kFormTextArea;
      return out;
    }
    default: return {};
  }
}

// Several kinds share an id, text fields even with buttons, so an id cannot be turned back into a
// kind. The database tree is among the kinds that get 0.
int FormControlId(int kind) {
  switch (kind) {
    case kFormButton:
    case kFormRadio:
    case kFormCheckBox:
    case kFormText:
    case kFormPassword:
    case kFormTextArea: return kFormIdButton;
    case kFormDropDown:
    case kFormEditableDropDown: return kFormIdComboBox;
    case kFormListBox:
    case kFormMultiListBox: return kFormIdListBox;
    case kFormFile: return kFormIdFile;
    case kFormImage: return kFormIdImage;
    case kFormParameterList: return kFormIdParameterList;
    case kFormTree: return kFormIdTree;
    case kFormColorButton: return kFormIdColorButton;
    default: return 0;
  }
}

// TYPE must match here as a whole word, unlike in ClassifyInput: "sub" gets the field menu,
// "submit" the button menu. A null run has the default menu, while an INPUT without TYPE has none.
const char16_t* FormContextMenuName(Run* run) {
  if (!run) return u"TLDefaultContext";
  switch (MapThirdPartyTag(run->tag)) {
    case TAG_INPUT: {
      const char16_t* type = run->GetAttribute(ATTR_TYPE, nullptr, false);
      if (!type) return nullptr;
      if (FormTextIs(type, u"image")) return u"TLFormImageContext";
      if (FormTextIs(type, u"button") || FormTextIs(type, u"reset") || FormTextIs(type, u"submit"))
        return u"TLFormButtonContext";
      if (FormTextIs(type, u"list")) return u"TLFormListContext";
      return u"TLFormFieldContext";
    }
    case TAG_SELECT: return u"TLFormListContext";
    case TAG_TEXTAREA: return u"TLFormTextareaContext";
    case TAG_QV_TREECONTROL: return u"TLDefaultContext";
    default: return nullptr;
  }
}

// A number outside 0 to 2 is moved to the nearest table, so the result is never null. It points to
// constant data that the caller must not free.
const int* FormMetrics(int metricsKind) { return kMetrics[std::clamp(metricsKind, 0, 2)]; }

// The version counts only when the DOCTYPE run is known: version 5 gives table 2 with the run and
// table 0 without it.
int FormMetricsKindFor(bool hasDocument, int docTypeKind, bool hasDoctypeRun, int majorVersion) {
  if (!hasDocument || docTypeKind != DOCTYPE_LAYOUT_ENGINE) return 1;
  return hasDoctypeRun && majorVersion > 4 ? 2 : 0;
}

// The doubling comes first, so that the single "&" put in for the key is not doubled too: "A&B"
// with key b becomes "A&&B", then "A&&&B".
CString FormButtonCaption(const CString& label, const CString& accessKey, bool eastAsian) {
  CString caption;
  for (int i = 0; i < label.GetLength(); ++i) {
    caption += label[i];
    if (label[i] == u'&') caption += u'&';
  }
  if (accessKey.IsEmpty()) return caption;
  const char16_t key = accessKey[0];
  if (eastAsian) {
    const int dots = caption.Find(u"...");
    // The mark goes before the dots: "Open..." with key o becomes "Open(&O)...".
    if (dots >= 0) return caption.Left(dots) + KeyMark(key) + u"...";
    TrimCaptionEnd(caption);
    return caption + KeyMark(key);
  }
  const int at = KeyPosition(caption, key);
  // A key that the caption does not contain leaves it unmarked.
  if (at >= 0) caption.Insert(at, u'&');
  return caption;
}

// Unlike a button's label, this text does not get its "&" doubled. Leading blanks are skipped
// before the key is looked for.
CString FormLabelCaption(const CString& text, const CString& accessKey, bool eastAsian) {
  int from = 0;
  while (from < text.GetLength() &&
         (text[from] == u' ' || text[from] == u'\t' || text[from] == u'\r' || text[from] == u'\n'))
    ++from;
  CString caption = text.Mid(from);
  const char16_t key = accessKey.IsEmpty() ? u'0' : accessKey[0];
  if (eastAsian) {
    // The last colon is the one that counts, so "Sort: by name:" with key n becomes "Sort: by
    // name(&N):".
    const int colon = caption.ReverseFind(u':');
    if (colon >= 0) return caption.Left(colon) + KeyMark(key) + u":";
    TrimCaptionEnd(caption);
    return caption + KeyMark(key);
  }
  const int at = KeyPosition(caption, key);
  if (at >= 0) caption.Insert(at, u'&');
  return caption;
}

// The offset of edits and drop-downs in a layout-engine document grows with the font: an entry of
// 3 and a descent of 3 give -6. Elsewhere the descent is ignored. m must hold a full table, as the
// indices run up to 43.
int FormBaselineMetric(int kind, const int* m, bool layoutEngineDoc, int fontDescent, bool propertyInspector) {
  switch (kind) {
    case kFormButton: return m[4];
    case kFormRadio:
    case kFormCheckBox: return m[11];
    case kFormImage: return m[14];
    case kFormDatabaseTree: return m[35];
    case kFormParameterList: return m[36];
    case kFormListBox:
    case kFormMultiListBox:
    case kFormTree: return m[31];
    case kFormColorButton: return m[19];
    case kFormText:
    case kFormPassword:
    case kFormTextArea:
      // The program runs on the NT family's terms.
      return layoutEngineDoc ? -((propertyInspector ? m[42] : m[41]) + fontDescent) : m[24];
    case kFormDropDown:
    case kFormEditableDropDown: return layoutEngineDoc ? -(m[43] + fontDescent) : m[33];
    default: return 0;
  }
}

// For tables 1 and 2 a negative b splits the height itself: h 20 and b -4 give 16 above and 4
// below. Table 0 also counts the line's own room below: with below0 3, b -2 gives 21 and 3.
void FormAscentDescent(int metricsKind, int h, int b, int above0, int below0, int* above, int* below) {
  if (b == kNoBaseline) {
    *above = h;
    *below = below0;
  } else if (metricsKind != 0) {
    *above = h + b;
    *below = b >= 0 ? below0 : -b;
  } else if (b >= 0 || b + below0 > 0) {
    *above = h + below0 + b;
    *below = below0;
  } else {
    // e is how far the offset reaches beyond below0. With h 20, b -7, above0 13 and below0 3 it is
    // 4, giving max(20, 17) = 20 above and 7 below.
    const int e = -(b + below0);
    *above = std::max(h, above0 + e);
    *below = below0 + e;
  }
}

// Each zone is dropped when it does not fit, the right one first. With a zone of 5, 100 to 108
// keeps leftEnd 105 but has rightStart 108, and 100 to 104 has neither zone. So leftEnd does not
// pass rightStart when left is not beyond right.
FormCaretZones FormCaretZonesOf(int left, int right, int zone) {
  FormCaretZones z;
  z.leftEnd = left + zone < right ? left + zone : left;
  z.rightStart = left + zone < right - zone ? right - zone : right;
  return z;
}
