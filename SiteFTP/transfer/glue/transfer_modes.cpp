/*
 * Decides whether a file goes over FTP as text or as binary by looking its extension up in a map
 * file. The free functions go through one static TransferModeMap, which fills two vectors by way
 * of ReadTransferModeMap and ParseTransferModeLines. Those vectors run in parallel: index i of one
 * belongs to index i of the other, so both must grow together.
 */
#include "SiteFTP/transfer/glue/transfer_modes.h"

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"

namespace {

constexpr char16_t kMapFileName[] = u"FTPExtensionMap.txt";
constexpr char16_t kAsciiMode[] = u"ASCII";

bool IsBlank(char16_t c) { return c == u'\t' || c == u' '; }

}  // namespace

void ParseTransferModeLines(const CString& text, std::vector<CString>& extensions, std::vector<CString>& modes) {
  int start = 0;
  while (start < text.GetLength()) {
    int end = text.Find(u'\n', start);
    if (end < 0) end = text.GetLength();
    CString line = text.Mid(start, end - start);
    start = end + 1;
    if (line.Right(1) == u"\r") line = line.Left(line.GetLength() - 1);
    int gap = 0;
    while (gap < line.GetLength() && !IsBlank(line[gap])) ++gap;
    // Without a blank there is no mode, so an empty line or "c" adds nothing. A blank in the first
    // column gives gap 0: " d" adds an empty extension with the mode "d".
    if (gap == line.GetLength()) continue;
    int mode = gap + 1;
    while (mode < line.GetLength() && IsBlank(line[mode])) ++mode;
    extensions.push_back(line.Left(gap));
    modes.push_back(line.Mid(mode));
  }
}

void ReadTransferModeMap(const CString& path, std::vector<CString>& extensions, std::vector<CString>& modes) {
  CString text;
  // Lines are taken as they stand: a mode with a blank after it is no mode.
  if (ConfigurationFileExists(path) && ReadConfigurationFileText(path, text))
    ParseTransferModeLines(text, extensions, modes);
}

void TransferModeMap::GetTransferMode(const CString& fileName, CString& creatorOut, CString& typeOut, bool& binaryOut) {
  binaryOut = true;
  if (extensions_.empty()) ReadTransferModeMap(path_, extensions_, modes_);
  const int dot = fileName.ReverseFind(u'.');
  if (!extensions_.empty() && dot >= 0) {
    // The last dot counts, so "a.b.php" looks up "php".
    CString extension = fileName.Mid(dot + 1);
    extension.MakeUpper();
    for (size_t i = 0; i < extensions_.size(); ++i) {
      // A copy is compared because MakeUpper changes the string in place.
      CString listed = extensions_[i];
      if (listed.MakeUpper() != extension) continue;
      binaryOut = modes_[i] != kAsciiMode;
      // Returns before the default codes below are assigned.
      return;
    }
  }
  creatorOut = kDefaultFileCreator;
  typeOut = kDefaultFileType;
}

void GetTransferMode(const CString& fileName, CString& creatorOut, CString& typeOut, bool& binaryOut) {
  static TransferModeMap shipped(GetAppConfigurationFolder() + kMapFileName);
  shipped.GetTransferMode(fileName, creatorOut, typeOut, binaryOut);
}

int TransferModeOf(const CString& fileName) {
  CString creator, type;
  bool binary = true;
  GetTransferMode(fileName, creator, type, binary);
  return binary ? kTransferBinary : kTransferASCII;
}
