// Installs what the document model takes from the page document: a
// document's root run and the program's run factory. Called once at start-up.
#pragma once

void InstallDocumentModelNeighbours();
