/*
 * Fills two hooks of the shared ModelNeighbours table, giving its users a document's root run
 * (null for no document) and the program's run factory.
 */
#include "engine/document/document_model_neighbours.h"

#include "engine/document/corvel_doc.h"
#include "engine/document/program_run_factory.h"
#include "engine/model/documents/model_neighbours.h"

void InstallDocumentModelNeighbours() {
  ModelNeighbours& neighbours = GetModelNeighbours();
  neighbours.documentRootRun = [](CorvelDoc* doc) { return doc ? doc->GetRootRun() : nullptr; };
  neighbours.applicationRunFactory = [] { return &ProgramRunFactory(); };
}
