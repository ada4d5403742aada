// What a page rebuilt from its template may still need once its new text is
// made: conversion to XHTML when the template's DOCTYPE is XHTML and the
// page's was not, and a refresh of the functions its behaviors keep.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// Filled by the behaviors panel's owner: refreshes the behavior functions
// of the document's whole body as one edit; false when it failed.
struct TemplateFollowUpServices {
  bool (*refreshDocumentBehaviors)(CorvelDoc& doc) = nullptr;
};
TemplateFollowUpServices& GetTemplateFollowUpServices();

// Runs the asked conversions over the text in a page without a view, in the
// given encoding; the text is written back on success.
bool PostProcessUpdatedPage(CString& text, int encoding, bool convertToXHTML, bool refreshBehaviors);
