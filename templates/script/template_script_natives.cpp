/*
 * Puts four tables of template natives into the script API, three on the Document object and one
 * on the application object, so one call at startup makes them all available to scripts.
 */
#include "templates/script/template_script_natives.h"

#include "script/api/application/application_class.h"
#include "script/api/document/document_functions.h"
#include "templates/script/template_command_natives.h"
#include "templates/script/template_export_natives.h"
#include "templates/script/template_parameter_natives.h"
#include "templates/script/template_region_natives.h"

void InstallTemplateScriptNatives() {
  AddDocumentFunctions(TemplateCommandDocumentFunctions());
  AddDocumentFunctions(TemplateParameterDocumentFunctions());
  AddDocumentFunctions(TemplateRegionDocumentFunctions());
  AddApplicationFunctions(TemplateExportApplicationFunctions());
}
