/*
 * Keeps each opened document alive in a map under its root run, which is the one handle a caller
 * gets. Opening inserts into the map, and closing erases the entry and so destroys the document.
 * Installing puts both functions into the shared service slots; removing empties the slots and
 * destroys the documents still open.
 */
#include "shell/app/services/temporary_document_slots.h"

#include <map>
#include <memory>

#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/neighbours/neighbour_services.h"

namespace {

// The documents handed out, by the root run their reader holds.
std::map<Run*, std::unique_ptr<TempCorvelDoc>>& OpenTemporaryDocuments() {
  static std::map<Run*, std::unique_ptr<TempCorvelDoc>> documents;
  return documents;
}

// A file that cannot be opened gives no document; the reader says so.
Run* OpenTemporaryDocumentOn(const CString& path) {
  auto document = std::make_unique<TempCorvelDoc>();
  int error = kTempDocNoError;
  if (path.IsEmpty() || !document->OpenWithErrorCode(path, &error)) return nullptr;
  Run* root = document->GetRootRun();
  if (!root) return nullptr;
  // Reached only with an opened document that has a root; on the earlier returns the unique_ptr
  // destroys it.
  OpenTemporaryDocuments()[root] = std::move(document);
  return root;
}

// A run that is not in the map, null included, erases nothing.
void CloseTemporaryDocumentOf(Run* root) { OpenTemporaryDocuments().erase(root); }

}  // namespace

void InstallTemporaryDocumentSlots() {
  FoundationNeighbourServices& services = GetFoundationNeighbourServices();
  services.openTemporaryDocument = OpenTemporaryDocumentOn;
  services.closeTemporaryDocument = CloseTemporaryDocumentOf;
}

void RemoveTemporaryDocumentSlots() {
  FoundationNeighbourServices& services = GetFoundationNeighbourServices();
  services.openTemporaryDocument = nullptr;
  services.closeTemporaryDocument = nullptr;
  OpenTemporaryDocuments().clear();
}
