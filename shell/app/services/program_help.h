// The program's help: one help-topic map for the run, through which help
// context numbers (dialog help buttons, the framework's help) and scripts'
// topic strings are shown. Its paths come from the resources loaded when it
// is first used, and its maps are read on first use.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

void ShowProgramContextHelp(DWORD contextNumber);
void ShowProgramHelpTopic(const CString& topic);
// The next use takes the resources' paths and reads the maps afresh.
void ResetProgramHelp();
