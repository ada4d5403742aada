/*
 * Holds the single DocumentCommandServices that callers share, constructed on first use.
 */
#include "engine/document/doc_command_services.h"

DocumentCommandServices& GetDocumentCommandServices() {
  static DocumentCommandServices services;
  return services;
}
