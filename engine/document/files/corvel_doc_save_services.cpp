#include "engine/document/files/corvel_doc_save_services.h"

DocumentSaveServices& GetDocumentSaveServices() {
  static DocumentSaveServices services;
  return services;
}
