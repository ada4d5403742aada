// The script layer meets the page and command documents here: every slot
// through which scripts reach a document, and through which a document
// reaches its scripts, is bound at start-up to CorvelDoc and JSMfcDoc.
// What needs windows (frames, views, panels, dialogs) stays unbound until
// the application's windows exist, with the neutral answers of each slot.
#pragma once

#include "platform/base/cstring.h"

class CorvelDoc;

void InstallDocumentScriptServices();
// Unloads the commands and translators, then unbinds every slot.
void RemoveDocumentScriptServices();

// Scripts are switched off for saves the user did not ask for.
bool AreDocumentScriptsSuppressed();
void SetDocumentScriptsSuppressed(bool suppressed);

// The parts, one per neighbour of the script layer.
namespace script_bindings {
void BindDocuments();
void BindCommandDocuments();
void BindTranslation();
void BindSaving();
void BindRendering();
}  // namespace script_bindings
