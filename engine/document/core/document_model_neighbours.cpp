/*
 * Fills two entries of the shared model neighbours with captureless lambdas, so the model reaches
 * documents through function calls. A null document gives a null root.
 */
#include "engine/document/core/document_model_neighbours.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/program_run_factory.h"
#include "engine/model/documents/model_neighbours.h"

void InstallDocumentModelNeighbours() {
  ModelNeighbours& neighbours = GetModelNeighbours();
  neighbours.documentRootRun = [](CorvelDoc* doc) { return doc ? doc->GetRootRun() : nullptr; };
  neighbours.applicationRunFactory = [] { return &ProgramRunFactory(); };
}
