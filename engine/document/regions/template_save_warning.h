// The warning shown before a template without editable regions is saved.
// The shell installs its optional warning dialog (the one whose answer the
// user may ask to have remembered); until then a plain OK/Cancel box asks.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

// Answers 1 (OK) to let the save go on; any other answer refuses it.
using TemplateSaveWarning = std::function<int(const CString& registryName, const CString& text, int kind)>;

void SetTemplateSaveWarning(TemplateSaveWarning warning);
int ShowTemplateSaveWarning(const CString& registryName, const CString& text, int kind);
