// Reading a settings file: the text is parsed as an XML page and every
// element is handed, in document order, to one handler that checks where
// it stands and stores its value. Any error stops the walk with a status.
#include <memory>
#include <stdexcept>

#include "SiteFTP/definitions/site_info.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/files/file_times.h"
#include "foundation/files/tl_file.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/site_paths.h"
#include "server/admin/settings_file/settings_scanner.h"

namespace {

int WalkElement(RunWalker* walker, Run* run, int, int leaving, void*) {
  auto* scanner = static_cast<CZAdminSettings::XMLSettingsScanner*>(walker);
  return scanner->OnElement(run, leaving != 0, scanner->settings) ? kWalkContinue : kWalkStop;
}

}  // namespace

CZAdminSettings::XMLSettingsScanner::XMLSettingsScanner(CZAdminSettings* target) : settings(target) {
  callbacks[RUN_EMPTY_TAG] = WalkElement;
  callbacks[RUN_ELEMENT] = WalkElement;
}

int CZAdminSettings::ParseText(const CString& text, CSiteInfo* site, std::unique_ptr<CZAdminSettings>& out) {
  out = std::make_unique<CZAdminSettings>(false, site ? site->GetRootURL() : CString());
  CZAdminSettings& settings = *out;
  bool stopped = false;
  try {
    CZCorvelDoc scratch;
    RunFactory& factory = scratch.GetRunFactory();
    Run* parsed = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    if (!parsed) throw std::runtime_error("no runs");
    HTMLParserContext parser(nullptr, nullptr, &scratch.GetParsingEncoder(), &factory, &scratch.GetRunManager(),
                             nullptr, nullptr, &scratch.GetDocTypeInfo());
    parser.ParseString(text, text.GetLength(), parsed, kParseMarkup | kParseXml | kParseConfiguration, 0, 0);
    XMLSettingsScanner scanner(&settings);
    RunRange all;
    all.Set(parsed, kOffsetInsideStart, parsed, kOffsetInsideEnd, 2);
    stopped = scanner.Walk(all, nullptr) == kWalkStopped;
    factory.Free(parsed);
  } catch (...) {
    settings.status = kSettingsUnreadable;
  }
  if ((stopped || settings.roles.empty()) && settings.status == kSettingsGood) settings.status = kSettingsInvalid;
  if (settings.index_files.empty()) settings.FillDefaultIndexFiles();
  return settings.status;
}

int CZAdminSettings::LoadFromFile(const CString& path, CSiteInfo* site, std::unique_ptr<CZAdminSettings>& out) {
  out.reset();
  const CString file = ExistingLocalFile(path);
  if (file.IsEmpty()) return kSettingsUnreadable;
  CString text;
  int codePage = 65001;
  if (!ReadTextFileWithCodePage(file, text, codePage)) return kSettingsUnreadable;
  const int status = ParseText(text, site, out);
  if (status != kSettingsGood) return status;
  FILETIME written{};
  out->loaded_from_file = GetFileTimesAndSize(file, nullptr, nullptr, &written, nullptr);
  out->file_time = (static_cast<int64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  return status;
}
