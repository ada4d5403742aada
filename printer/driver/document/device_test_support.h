// A drawing sink on a scratch job folder, with the test face for its fonts.
#pragma once

#include <string>

#include "platform/fs/scratch_folder.h"
#include "printer/driver/document/device_class.h"
#include "printer/driver/document/test_support.h"

namespace document_test {

// The folder outlives the device, whose end may still write into it.
struct ScratchDevice {
  explicit ScratchDevice(const std::string& prefix) : scratch(prefix) {}

  void Open() { device.OpenJob(WidePath(scratch.path() + "/")); }
  // Ends the page description's file, so that it can be read whole.
  std::string Xml() {
    device.Writer().Close();
    return File("media.oskl");
  }
  std::string File(const std::string& name) const { return pl::ScratchFolder::Read(scratch / name); }

  pl::ScratchFolder scratch;
  DeviceClass device{[] { return static_cast<SystemFont*>(NewSansFont()); }};
};

}  // namespace document_test
