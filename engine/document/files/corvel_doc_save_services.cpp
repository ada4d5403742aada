/*
 * Holds the one program-wide set of save hooks, created on first use, and calls its tracker hooks
 * around a save.
 */
#include "engine/document/files/corvel_doc_save_services.h"

DocumentSaveServices& GetDocumentSaveServices() {
  static DocumentSaveServices services;
  return services;
}

SaveTrackerScope::SaveTrackerScope() {
  if (const auto open = GetDocumentSaveServices().openSaveTracker) tracker_ = open();
}

SaveTrackerScope::~SaveTrackerScope() {
  if (const auto close = GetDocumentSaveServices().closeSaveTracker) close(tracker_);
}
