// QV: the shell, the registry, child processes, the wait cursor and the tick
// count for scripts.
#include "extlibs/QV/qv_natives.h"
#include "extlibs/frame/command_processor.h"
#include "extlibs/frame/extension_frame.h"

namespace {

constexpr extlib::NativeSpec kNatives[] = {
    {"setBusyCursor", qv::SetBusyCursor, 0},
    {"clearBusyCursor", qv::ClearBusyCursor, 0},
    {"getTickCount", qv::GetTickCountNative, 0},
    {"runCommandLine", extlib::RunCommandLine, 1},
    {"shellExecute", qv::ShellExecuteNative, 3},
    {"createProcess", qv::CreateProcessNative, 6},
    {"regGetValue", qv::RegGetValue, 3},
    {"regSetValue", qv::RegSetValue, 4},
    {"runDataLinkDialog", qv::RunDataLinkDialog, 0},
};

}  // namespace

QV_EXTENSION_EXPORT int QV_InitWrapper(const QVExtensionHostTable* table, std::size_t size) {
  extlib::CopyHostTable(table, size, kQVHostTableSlots);
  return extlib::RegisterNatives(kNatives);
}
