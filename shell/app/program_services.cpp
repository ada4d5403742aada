#include "shell/app/program_services.h"

#include "engine/document/document_model_neighbours.h"
#include "engine/markup/markup_model_services.h"
#include "engine/markup/server_languages.h"
#include "engine/markup/server_markup_delimiters.h"
#include "engine/markup/tag_specification_reader.h"
#include "engine/model/document_types.h"
#include "foundation/app_folders.h"
#include "foundation/code_pages.h"
#include "foundation/encoding_table.h"
#include "foundation/intl_strings_parser_context.h"
#include "foundation/text_conversion.h"
#include "shell/app/document_script_services.h"

void StartProgramServices(IConfigProblemReport& problems) {
  InitCharSets();
  InitMultiLanguageService();
  GetEncodingTable().Fill();
  InstallLocalizingFilter();
  InstallMarkupModelServices();
  // Server-markup delimiters of third-party tags join the built-in ones, so
  // both are in place before any page is parsed.
  RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
  LoadThirdPartyTags(GetAppConfigurationFolder() + u"ThirdPartyTags\\", &problems);
  InstallDocumentModelNeighbours();
  LoadDocumentTypes();
  InstallDocumentScriptServices();
}

void StopProgramServices() {
  RemoveDocumentScriptServices();
  ClearDocumentTypes();
  UnloadThirdPartyTags();
  ReleaseMultiLanguageService();
}
