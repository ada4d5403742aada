// The template natives of the Document and application objects, added to their function tables
// before the script engine makes its windows.
#pragma once

void InstallTemplateScriptNatives();
