// Saving and closing pages as the program serves them: the site that holds
// the page and its transfer, the file-event broadcasts, the panels and the
// close-several-documents prompt.
#pragma once

void WireDocumentSaveServices();
void UnwireDocumentSaveServices();
