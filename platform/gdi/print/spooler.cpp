// The printer table: opening printers, reading and changing their settings,
// and the forms they offer.
#include <QString>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/program_folder.h"
#include "platform/gdi/print/winspool.h"
#include "platform/reg/registry.h"

namespace pl {
namespace {

// Keeps each printer as a registry key and answers the spooler calls from it. OpenPrinterW turns a
// name into a handle that holds only that name; later calls check the handle with AsPrinter and
// open the key again, so they see the settings as stored at that moment. Calls that return
// structures with strings share a scheme: a Packer places the variable data behind the fixed
// structures and goes on counting when the buffer is missing or too small, so the caller learns
// the size to come back with. The mutex guards the set of open handles, not the registry access.
constexpr char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

struct OpenedPrinter {
  std::u16string name;
};

std::mutex& PrinterMutex() {
  static std::mutex m;
  return m;
}
// Allocated once and never freed, so it outlives the other static objects.
std::unordered_set<const void*>& OpenPrinters() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}

// The handle is only compared as an address until it is found in the set. The lock ends on return,
// so the pointer is good only as long as no other thread closes the printer.
OpenedPrinter* AsPrinter(HANDLE h) {
  std::lock_guard lock(PrinterMutex());
  return OpenPrinters().count(h) ? static_cast<OpenedPrinter*>(h) : nullptr;
}

// Returns null when the printer has no key or access is refused; otherwise the caller must close
// the key.
HKEY OpenPrinterKey(const std::u16string& name, REGSAM access) {
  HKEY key = nullptr;
  const std::u16string path = std::u16string(kPrintersKey) + u"\\" + name;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
}

// Asks for the size first, then for the data. A value that is missing or not REG_SZ reads as an
// empty string.
std::u16string ReadString(HKEY key, const char16_t* value) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return {};
  std::u16string text(size / sizeof(char16_t), u'\0');
  RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  // The stored size normally includes the terminator, so the text is cut at the first null: "RAW"
  // is stored in 8 bytes, read as 4 units and cut to 3.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// A value that is missing, of another type or larger than 4 bytes reads as 0, the same as a stored
// 0.
DWORD ReadDword(HKEY key, const char16_t* value) {
  DWORD type = 0, data = 0, size = sizeof data;
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return 0;
  return data;
}

// Null leaves the stored value as it is, whereas an empty string overwrites it.
void WriteString(HKEY key, const char16_t* value, const char16_t* text) {
  if (!text) return;
  // In bytes, terminator included: a four-letter text takes 5 units, so 10 bytes.
  const DWORD size = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
  RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
}

// The printer's default device mode: the stored one when it is whole, else a
// Letter portrait page named after the printer.
std::vector<BYTE> DefaultDevMode(HKEY key, const std::u16string& name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, u"Default DevMode", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_BINARY && size >= sizeof(DEVMODEW)) {
    std::vector<BYTE> stored(size);
    RegQueryValueExW(key, u"Default DevMode", nullptr, &type, stored.data(), &size);
    DEVMODEW head{};
    std::memcpy(&head, stored.data(), sizeof head);
    // Whole means that the sizes the structure declares add up to exactly the bytes stored; a cut
    // or padded value falls through to the built page. SetPrinterW stores by the same sum.
    if (head.dmSize >= sizeof(DEVMODEW) && head.dmSize + head.dmDriverExtra == size) return stored;
  }
  DEVMODEW dm{};
  // At most 31 units are copied, so the last of the 32 stays zero and ends the name.
  name.copy(dm.dmDeviceName, std::min<size_t>(name.size(), 31));
  dm.dmSpecVersion = 0x0401;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_LETTER;
  dm.dmCopies = 1;
  std::vector<BYTE> out(sizeof dm);
  std::memcpy(out.data(), &dm, sizeof dm);
  return out;
}

// An empty name stays empty, so callers can still see that no file is set. A name without a
// leading slash is taken from the program's folder.
std::u16string FullPath(const std::u16string& file) {
  if (file.empty() || file[0] == u'/') return file;
  return QString::fromStdString(GetProgramLocation().folder).toStdU16String() + u"/" + file;
}

// Letter's 215900 by 279400 is 215.9 by 279.4 mm, or 8.5 by 11 inches.
struct Form {
  const char16_t* name;
  LONG width, height;  // thousandths of a millimetre
};
// The system's built-in forms in the order of their paper ids: the form at
// position n (counting from 1) is paper n, which drivers rely on.
constexpr Form kForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 250000, 354000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
};

// Lays strings out after a fixed part, answering where each went.
class Packer {
 public:
  // The first fixed bytes are left for the structures, which the caller copies in at the end. A
  // null buffer makes the packer count only.
  Packer(BYTE* buffer, DWORD size, DWORD fixed) : buffer_(buffer), size_(size), used_(fixed) {}
  LPWSTR Add(const std::u16string& text) {
    // Rounds up to an even offset for the 16-bit characters: 105 becomes 106, 104 stays.
    used_ = (used_ + 1) & ~1u;
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    BYTE* at = Fits(bytes) ? buffer_ + used_ : nullptr;
    if (at) std::memcpy(at, text.c_str(), bytes);
    // Grows even when the text did not fit, so Used ends as the full size needed. Once past the
    // end, everything added later is refused too and gets a null pointer.
    used_ += bytes;
    return reinterpret_cast<LPWSTR>(at);
  }
  BYTE* AddBytes(const std::vector<BYTE>& bytes) {
    // Rounds up to a multiple of 8, so 130 becomes 136. The offset counts from the start of the
    // buffer, so the data is only as well aligned as the buffer itself.
    used_ = (used_ + 7) & ~7u;
    BYTE* at = Fits(static_cast<DWORD>(bytes.size())) ? buffer_ + used_ : nullptr;
    if (at) std::memcpy(at, bytes.data(), bytes.size());
    used_ += static_cast<DWORD>(bytes.size());
    return at;
  }
  DWORD Used() const { return used_; }
  // Valid as an answer only after everything has been added. False for a null buffer, even when
  // nothing was needed.
  bool Whole() const { return buffer_ && used_ <= size_; }

 private:
  bool Fits(DWORD bytes) const { return buffer_ && used_ + bytes <= size_; }
  BYTE* buffer_;
  DWORD size_;
  DWORD used_;
};

// A printer's level-2 settings, its strings and device mode laid out by
// the packer.
PRINTER_INFO_2W PackPrinterInfo(HKEY key, const std::u16string& name, Packer& packer) {
  // Its pointers lead into the packer's buffer, or are null where something did not fit, so
  // callers hand the structure out only once the packer is whole.
  PRINTER_INFO_2W info{};
  info.pPrinterName = packer.Add(name);
  // Settings without a value get an empty string in the buffer rather than a null pointer; each
  // takes two bytes.
  info.pShareName = packer.Add(u"");
  info.pPortName = packer.Add(ReadString(key, u"Port"));
  info.pDriverName = packer.Add(ReadString(key, u"Printer Driver"));
  info.pComment = packer.Add(ReadString(key, u"Description"));
  info.pLocation = packer.Add(ReadString(key, u"Location"));
  info.pDevMode = reinterpret_cast<DEVMODEW*>(packer.AddBytes(DefaultDevMode(key, name)));
  info.pSepFile = packer.Add(u"");
  info.pPrintProcessor = packer.Add(u"");
  info.pDatatype = packer.Add(u"RAW");
  info.pParameters = packer.Add(u"");
  info.Attributes = ReadDword(key, u"Attributes");
  info.Priority = info.DefaultPriority = 1;
  return info;
}

// The printers of the table in the order the registry keeps them.
std::vector<std::u16string> TablePrinterNames() {
  std::vector<std::u16string> names;
  HKEY printers = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, &printers) != ERROR_SUCCESS) return names;
  char16_t name[256];
  for (DWORD i = 0;; ++i) {
    // Reset on every round, because the call replaces it with the length of the name it found.
    DWORD length = 256;
    // The end of the list and any other error both stop the loop, keeping the names read so far.
    if (RegEnumKeyExW(printers, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(printers);
  return names;
}

}  // namespace

// Fails for an unknown handle, a printer whose key is gone, or a missing driver file. A missing
// configuration file still counts as success and leaves files.interface empty, which
// InterfaceDriver checks for itself.
bool GetPrinterDriverFiles(HANDLE printer, PrinterDriverFiles& files) {
  OpenedPrinter* p = AsPrinter(printer);
  HKEY key = p ? OpenPrinterKey(p->name, KEY_READ) : nullptr;
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  files.driver = FullPath(ReadString(key, u"Driver File"));
  files.interface = FullPath(ReadString(key, u"Configuration File"));
  RegCloseKey(key);
  if (files.driver.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  return true;
}

// An unknown handle gives an empty name and sets no error.
std::u16string PrinterNameOf(HANDLE printer) {
  OpenedPrinter* p = AsPrinter(printer);
  return p ? p->name : std::u16string();
}

}  // namespace pl

using namespace pl;

BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW*) {
  if (!phPrinter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phPrinter = nullptr;
  HKEY key = pPrinterName && *pPrinterName ? OpenPrinterKey(pPrinterName, KEY_READ) : nullptr;
  if (!key) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  // The key was opened only to prove that the printer exists; the handle keeps the name alone.
  RegCloseKey(key);
  // Owned by the handle set from the insertion on, and freed by ClosePrinter.
  auto* printer = new OpenedPrinter{pPrinterName};
  std::lock_guard lock(PrinterMutex());
  OpenPrinters().insert(printer);
  *phPrinter = printer;
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  std::lock_guard lock(PrinterMutex());
  // Testing and removing in one step under the lock lets only one of two closes of the same handle
  // reach the delete.
  if (!OpenPrinters().erase(hPrinter)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<OpenedPrinter*>(hPrinter);
  return TRUE;
}

// Meant to be called twice: with no buffer it fails with ERROR_INSUFFICIENT_BUFFER and puts the
// size in pcbNeeded, then with a buffer of that size it succeeds.
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded) {
  OpenedPrinter* p = AsPrinter(hPrinter);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (Level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  HKEY key = OpenPrinterKey(p->name, KEY_READ);
  if (!key) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  // A buffer too small even for the structure is passed as null, so nothing is written and only
  // the size is counted.
  Packer packer(cbBuf >= sizeof(PRINTER_INFO_2W) ? pPrinter : nullptr, cbBuf, sizeof(PRINTER_INFO_2W));
  const PRINTER_INFO_2W info = PackPrinterInfo(key, p->name, packer);
  RegCloseKey(key);
  if (pcbNeeded) *pcbNeeded = packer.Used();
  if (!packer.Whole()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pPrinter, &info, sizeof info);
  return TRUE;
}

BOOL EnumPrintersW(DWORD Flags, LPWSTR, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                   DWORD* pcReturned) {
  if (pcReturned) *pcReturned = 0;
  if (Level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // Without the local flag the list is empty, and the call succeeds with no printers.
  const std::vector<std::u16string> names =
      (Flags & PRINTER_ENUM_LOCAL) ? TablePrinterNames() : std::vector<std::u16string>{};
  // Sized by the names found. If a printer is skipped below, its slot stays unused and the strings
  // keep their places.
  const DWORD fixed = static_cast<DWORD>(names.size() * sizeof(PRINTER_INFO_2W));
  Packer packer(cbBuf >= fixed ? pPrinterEnum : nullptr, cbBuf, fixed);
  std::vector<PRINTER_INFO_2W> infos;
  for (const std::u16string& name : names) {
    HKEY key = OpenPrinterKey(name, KEY_READ);
    // A printer whose key cannot be opened, for instance because it was removed after the listing,
    // is left out.
    if (!key) continue;
    infos.push_back(PackPrinterInfo(key, name, packer));
    RegCloseKey(key);
  }
  if (pcbNeeded) *pcbNeeded = packer.Used();
  // With no printers there is nothing to write, so even a null buffer counts as success.
  if (!packer.Whole() && !infos.empty()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (!infos.empty()) std::memcpy(pPrinterEnum, infos.data(), infos.size() * sizeof(PRINTER_INFO_2W));
  if (pcReturned) *pcReturned = static_cast<DWORD>(infos.size());
  return TRUE;
}

// Chooses the first printer whose attributes carry the default flag, or the first in the table
// when none does.
BOOL GetDefaultPrinterW(LPWSTR pszBuffer, DWORD* pcchBuffer) {
  if (!pcchBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<std::u16string> names = TablePrinterNames();
  if (names.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::u16string chosen = names.front();
  for (const std::u16string& name : names) {
    HKEY key = OpenPrinterKey(name, KEY_READ);
    const bool isDefault = key && (ReadDword(key, u"Attributes") & PRINTER_ATTRIBUTE_DEFAULT);
    if (key) RegCloseKey(key);
    if (isDefault) {
      chosen = name;
      break;
    }
  }
  // Counts characters with the terminator: "Laser" needs 6. The copy below relies on this to bring
  // the terminator along.
  const DWORD needed = static_cast<DWORD>(chosen.size() + 1);
  if (!pszBuffer || *pcchBuffer < needed) {
    *pcchBuffer = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy(chosen.c_str(), chosen.c_str() + needed, pszBuffer);
  *pcchBuffer = needed;
  return TRUE;
}

// Replaces the stored settings with those of a level-2 structure. Null strings leave their values
// alone, but Attributes is written every time, so a caller should start from what GetPrinterW
// returned. The printer's name is not changed.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD Command) {
  OpenedPrinter* p = AsPrinter(hPrinter);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (Level != 2 || !pPrinter || Command != 0) {
    SetLastError(Level != 2 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HKEY key = OpenPrinterKey(p->name, KEY_READ | KEY_WRITE);
  if (!key) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  PRINTER_INFO_2W info{};
  // Copies only the structure; its pointers still lead into the caller's memory, which must stay
  // valid during the call.
  std::memcpy(&info, pPrinter, sizeof info);
  WriteString(key, u"Port", info.pPortName);
  WriteString(key, u"Printer Driver", info.pDriverName);
  WriteString(key, u"Description", info.pComment);
  WriteString(key, u"Location", info.pLocation);
  RegSetValueExW(key, u"Attributes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&info.Attributes),
                 sizeof info.Attributes);
  // A missing device mode, or one shorter than DEVMODEW, leaves the stored one in place. The
  // driver's private bytes behind the structure are saved with it.
  if (info.pDevMode && info.pDevMode->dmSize >= sizeof(DEVMODEW))
    RegSetValueExW(key, u"Default DevMode", 0, REG_BINARY, reinterpret_cast<const BYTE*>(info.pDevMode),
                   info.pDevMode->dmSize + info.pDevMode->dmDriverExtra);
  RegCloseKey(key);
  return TRUE;
}

// The handle is only checked for being open; the forms are the same for every printer.
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, BYTE* pForm, DWORD cbBuf, DWORD* pcbNeeded, DWORD* pcReturned) {
  if (!AsPrinter(hPrinter)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (Level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  constexpr DWORD count = sizeof kForms / sizeof kForms[0];
  constexpr DWORD fixed = count * sizeof(FORM_INFO_1W);
  Packer packer(cbBuf >= fixed ? pForm : nullptr, cbBuf, fixed);
  std::vector<FORM_INFO_1W> forms;
  // The forms keep the table's order, so position still gives the paper id. The printable area is
  // the whole sheet, from 0,0 to the full width and height.
  for (const Form& f : kForms)
    forms.push_back({FORM_BUILTIN, packer.Add(f.name), {f.width, f.height}, {0, 0, f.width, f.height}});
  if (pcbNeeded) *pcbNeeded = packer.Used();
  // Stays 0 until the buffer has proved large enough, so a failed call reports no forms.
  if (pcReturned) *pcReturned = 0;
  if (!packer.Whole()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pForm, forms.data(), fixed);
  if (pcReturned) *pcReturned = count;
  return TRUE;
}
