// The template dialogs as the template operations ask for them: the
// template applied to a page, the path a page is saved under as a
// template, and where orphaned content goes.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// False when the user cancelled.
bool PickTemplateForPage(CorvelDoc* page, CString& templatePath, bool& keepAttached);
bool PickSaveAsTemplatePath(CorvelDoc* page, CString& templatePath);

void InstallTemplateDialogs();
void RemoveTemplateDialogs();
