// The page documents' commands see the document frame the user works in.
#pragma once

void WireDocumentCommands();
void UnwireDocumentCommands();
