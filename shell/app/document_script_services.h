// The script layer meets the page and command documents here: every slot
// through which scripts reach a document, and through which a document
// reaches its scripts, is bound at start-up to CorvelDoc and JSMfcDoc.
// What needs windows (frames, views, panels, dialogs) stays unbound until
// the application's windows exist, with the neutral answers of each slot.
#pragma once

void InstallDocumentScriptServices();
// Unloads the commands and translators, then unbinds every slot.
void RemoveDocumentScriptServices();

// Scripts are switched off for saves the user did not ask for.
bool AreDocumentScriptsSuppressed();
void SetDocumentScriptsSuppressed(bool suppressed);
