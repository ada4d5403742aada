// Translated attribute values: the value a browser would see of an attribute
// whose markup holds server markup, kept in the run's internal table under
// the pseudo-attribute "QV_TA_" + the attribute's name in upper case.
#pragma once

#include "platform/base/strings/cstring.h"

// The value that says the attribute has no value in its translated form.
constexpr const char16_t* kTranslatedNullValue = u"QV:NULL";

void GetTranslatedAttrName(int attrId, CString& out);
// The id of that name, registered on first use and remembered.
int GetTranslatedAttrId(int attrId);
// Names beginning "qvTranslatedValue", case ignored: companion attributes.
bool IsTranslatedValueAttr(int attrId);
// Companion attributes and names beginning "QV_TA_".
bool IsTranslationAttr(int attrId);
// Names beginning "QV_TA_", case ignored.
bool IsTAPairAttr(int attrId);
