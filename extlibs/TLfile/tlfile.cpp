// TLfile: files and folders for scripts, through the host's
// configuration-file services so that the per-user overlay applies.
#include "extlibs/TLfile/file_natives.h"
#include "extlibs/frame/command_processor.h"
#include "extlibs/frame/extension_frame.h"

namespace {

// The number is the argument count declared to the host, not a check: write declares 4 yet accepts
// two to four, so the natives that take arguments test argc themselves.
constexpr extlib::NativeSpec kNatives[] = {
    {"createFolder", tlfile::CreateFolder, 1},
    {"listFolder", tlfile::ListFolder, 2},
    {"exists", tlfile::Exists, 1},
    {"read", tlfile::Read, 2},
    {"write", tlfile::Write, 4},
    {"getAttributes", tlfile::GetAttributes, 1},
    {"setAttributes", tlfile::SetAttributes, 2},
    {"getModificationDate", tlfile::GetModificationDate, 1},
    {"getModificationDateObj", tlfile::GetModificationDateObj, 1},
    {"getCreationDate", tlfile::GetCreationDate, 1},
    {"getCreationDateObj", tlfile::GetCreationDateObj, 1},
    {"getSize", tlfile::GetSize, 1},
    {"copy", tlfile::Copy, 2},
    {"remove", tlfile::Remove, 1},
    {"getPlatform", tlfile::GetPlatform, 0},
    {"runCommandLine", extlib::RunCommandLine, 1},
    {"getSystemTempFolder", tlfile::GetSystemTempFolder, 0},
};

}  // namespace

// The copy must come first, because RegisterNatives reads both the registration entry and the
// library object from it. The host gets the last registration's answer, or 0 when it gave no
// registration entry.
QV_EXTENSION_EXPORT int QV_InitWrapper(const QVExtensionHostTable* table, std::size_t size) {
  extlib::CopyHostTable(table, size, kQVHostTableSlots);
  return extlib::RegisterNatives(kNatives);
}
