// Dialog tests over the program's resource library and numbered texts, with
// a registry of their own in the scratch folder.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"

class ProgramDialogTest : public ConfigurationTest {
 protected:
  // The string files named (under config/Strings) are the shipped ones.
  void SetUpDialogs(const char16_t* registryName, std::initializer_list<const char*> stringFiles) {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", registryName);
    for (const char* file : stringFiles)
      WriteShared(std::string("Strings/") + file, Read(pl::SourceDir() + "/config/Strings/" + file));
    UseResourceLibrary();
    LoadStringTables();
  }
};
