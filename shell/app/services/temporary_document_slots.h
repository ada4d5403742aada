// The application's temporary documents as the foundation's readers ask
// for them (the help's book map, configuration lists): a page document
// without views opened on a file, known by its root run until it is
// closed.
#pragma once

void InstallTemporaryDocumentSlots();
void RemoveTemporaryDocumentSlots();
