// What a form element is shown as: its control kind and caption, the control
// id the hosting views tell controls apart by, the metrics table of its host
// document, the access-key captions and the baseline and caret-zone rules.
// Pure functions of the element, so the control classes and the view item
// share one answer.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct Run;

enum FormItemKind : int {
  kFormButton = 0,
  kFormRadio = 1,
  kFormCheckBox = 2,
  kFormText = 3,
  kFormPassword = 4,
  kFormTextArea = 5,
  kFormDropDown = 6,
  kFormEditableDropDown = 7,
  kFormListBox = 8,
  kFormMultiListBox = 9,
  kFormFile = 10,
  kFormImage = 11,
  kFormDatabaseTree = 12,
  kFormParameterList = 13,
  kFormTree = 14,
  kFormColorButton = 16,
  kFormUnclassified = 17,
};

// Control ids.
inline constexpr int kFormIdButton = 4444;
inline constexpr int kFormIdListBox = 4447;
inline constexpr int kFormIdImage = 4448;
inline constexpr int kFormIdFile = 4449;
inline constexpr int kFormIdFileEdit = 4450;
inline constexpr int kFormIdFileButton = 4451;
inline constexpr int kFormIdParameterList = 4453;
inline constexpr int kFormIdTree = 4454;
inline constexpr int kFormIdColorButton = 4455;
inline constexpr int kFormIdComboBox = 4456;
inline constexpr int kFormIdAccessKey = 0xFFFF;

struct FormClassification {
  int kind = kFormUnclassified;
  CString label;
};

// The element's kind and label; the tag is first mapped through the custom
// tag specifications. Null or a tag that is no form element stays unclassified.
FormClassification ClassifyFormElement(Run* run);
// The control id of a kind, 0 for a kind without a control.
int FormControlId(int kind);
// The context menu of a form element; null for none.
const char16_t* FormContextMenuName(Run* run);

// Metrics tables: 0 the extension layout-engine doctype of version 4 (or no
// DOCTYPE run), 1 every other document, 2 that doctype above version 4.
inline constexpr int kFormMetricsCount = 44;
const int* FormMetrics(int metricsKind);
// docTypeKind is the DocTypeInfo kind; hasDoctypeRun tells whether the
// DOCTYPE run is known.
int FormMetricsKindFor(bool hasDocument, int docTypeKind, bool hasDoctypeRun, int majorVersion);

// A push button's caption: every "&" of the label doubled, then the access
// key marked (an East Asian interface appends "(&K)").
CString FormButtonCaption(const CString& label, const CString& accessKey, bool eastAsian);
// The caption a check box or radio button takes from the text that follows
// it; an empty access key marks the digit zero.
CString FormLabelCaption(const CString& text, const CString& accessKey, bool eastAsian);

// The distance from the control's bottom to its text baseline (negative
// upwards) for the kinds with a fixed one; edits and drop-downs of
// layout-engine documents depend on their font (see FormEditBaseline).
int FormBaselineMetric(int kind, const int* m, bool layoutEngineDoc, int fontDescent, bool propertyInspector);
inline constexpr int kNoBaseline = 0x7FFFFFFF;

// The line room an item of height h with baseline offset b asks for.
void FormAscentDescent(int metricsKind, int h, int b, int above0, int below0, int* above, int* below);

// The caret zones at the two edges: x before leftEnd gives the caret before
// the element, x beyond rightStart after it.
struct FormCaretZones {
  int leftEnd;
  int rightStart;
};
FormCaretZones FormCaretZonesOf(int left, int right, int zone);

// An attribute's value, empty when absent.
CString FormAttrText(Run* run, int attrId);
// Removes every CR and LF.
void FormRemoveLineBreaks(CString& text);
// Runs of blanks become one space; leading blanks go.
CString FormCollapseWhiteSpace(const CString& text);
// The integer value of an attribute; fallback when absent.
int FormAttrInt(Run* run, int attrId, int fallback);
// The value is a leading part of the keyword (any case); an empty value is
// a leading part of every keyword.
bool FormIsLeadingPart(const char16_t* value, const char16_t* keyword);
// Case-insensitive whole comparison.
bool FormTextIs(const char16_t* text, const char16_t* keyword);
