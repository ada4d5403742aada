// The page documents' commands as the program serves them: the keyboard,
// the site list behind save-to-site and the script layer's repeat.
#pragma once

void WireDocumentCommandServices();
void UnwireDocumentCommandServices();
