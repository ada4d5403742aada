// The panels' and the preview commands' questions the program answers: the
// menus' shortcuts and script items, the extension and insert panels'
// sizes, the open documents and the temporary files.
#pragma once

void WirePanelAndPreviewServices();
void UnwirePanelAndPreviewServices();
