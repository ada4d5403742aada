// Puts the edit library's removals behind the document's Backspace key.
#pragma once

// Idempotent.
void InstallDocumentKeyEdits();
