// The template natives of the Document object, added to its function table
// before the script engine makes its windows.
#pragma once

void InstallTemplateScriptNatives();
