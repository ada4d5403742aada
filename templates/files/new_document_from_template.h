// A page made from a template the user picks (or the caller names): built
// in a new page window, or applied to the open page.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class TemplateInstanceData;

// What the template choice came to: 0 chosen in the dialog, 1 cancelled or
// not asked (the template was named).
constexpr int kNewFromTemplateChosen = 0;
constexpr int kNewFromTemplateNotChosen = 1;

// doc: the page in whose context the template is found. newPage: the
// template goes to a new page rather than to doc. templateURL: the template
// (relative to doc), empty to ask the user, who also decides keepAttached.
// data: the new page's own data, or none. 0 on failure, 1 otherwise (also
// when the user cancelled the choice).
int NewDocumentFromTemplate(CorvelDoc& doc, bool newPage, const CString& templateURL, bool keepAttached,
                            int* outDialogState, TemplateInstanceData* data);
