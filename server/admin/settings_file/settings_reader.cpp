// Reading a settings file: the text is parsed as an XML page and every
// element is handed, in document order, to one handler that checks where
// it stands and stores its value. Any error stops the walk with a status.
#include <memory>
#include <stdexcept>
#include <string_view>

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

// Runs on entering and on leaving an element. The cast holds because XMLSettingsScanner registers
// this callback on itself. A false result from OnElement ends the walk, so the status of the first
// error is the one that stays.
int WalkElement(RunWalker* walker, Run* run, int, int leaving, void*) {
  auto* scanner = static_cast<CZAdminSettings::XMLSettingsScanner*>(walker);
  return scanner->OnElement(run, leaving != 0, scanner->settings) ? kWalkContinue : kWalkStop;
}

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A file cut short parses as a document whose root element the parser
// closes by itself; only its text tells that the end tag is missing.
bool RootElementIsClosed(std::u16string_view text) {
  // Traced on "<?x?><hub></hub >": the declaration is skipped to its ">" at 4, the root starts at
  // 5 and its name is "hub". From the end, the ">" and the space before it are dropped, "</" is
  // found at 10, and the text after it equals "hub".
  size_t at = 0;
  while (true) {
    at = text.find(u'<', at);
    if (at == std::u16string_view::npos || at + 1 >= text.size()) return false;
    if (text.substr(at).starts_with(u"<!--")) {
      at = text.find(u"-->", at);
    } else if (text[at + 1] == u'?' || text[at + 1] == u'!') {
      at = text.find(u'>', at);
    } else {
      break;
    }
    if (at == std::u16string_view::npos) return false;
  }
  size_t nameEnd = at + 1;
  while (nameEnd < text.size() && !IsXmlSpace(text[nameEnd]) && text[nameEnd] != u'/' && text[nameEnd] != u'>')
    ++nameEnd;
  const std::u16string_view root = text.substr(at + 1, nameEnd - at - 1);
  size_t end = text.size();
  while (true) {
    while (end > 0 && IsXmlSpace(text[end - 1])) --end;
    // Comments may follow the root.
    if (!text.substr(0, end).ends_with(u"-->")) break;
    // Cuts one trailing comment and goes round again for the next. An opening found at or before
    // the root's start means that no root ends ahead of the comment.
    const size_t opening = text.rfind(u"<!--", end);
    if (opening == std::u16string_view::npos || opening <= at) return false;
    end = opening;
  }
  if (root.empty() || end == 0 || text[end - 1] != u'>') return false;
  --end;
  while (end > 0 && IsXmlSpace(text[end - 1])) --end;
  // A root written as a single empty tag has no "</" and so counts as not closed.
  const size_t closing = text.rfind(u"</", end);
  return closing != std::u16string_view::npos && closing > at && text.substr(closing + 2, end - closing - 2) == root;
}

}  // namespace

// The target is borrowed and must outlive the scanner. Both element kinds share one callback, so
// OnElement sees empty tags as well as elements with content.
CZAdminSettings::XMLSettingsScanner::XMLSettingsScanner(CZAdminSettings* target) : settings(target) {
  callbacks[RUN_EMPTY_TAG] = WalkElement;
  callbacks[RUN_ELEMENT] = WalkElement;
}

// The result object is made before parsing and is handed out even when the status is bad, holding
// whatever was read up to the error. Callers must go by the status and not by the pointer.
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
  // Replaces only a good status, so a more exact one set by the scanner, such as kSettingsTooNew,
  // is kept. A file without a single role is invalid too.
  if ((stopped || settings.roles.empty() || !RootElementIsClosed(text.View())) && settings.status == kSettingsGood)
    settings.status = kSettingsInvalid;
  if (settings.index_files.empty()) settings.FillDefaultIndexFiles();
  return settings.status;
}

// A missing or unreadable file leaves the result null, whereas a file that was read but failed to
// parse leaves an object with its status. The file time is recorded only for good settings.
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
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high part of 1
  // and a low part of 2 give 4294967298.
  out->file_time = (static_cast<int64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  return status;
}
