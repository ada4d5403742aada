// Dialog tests over the program's resource library and numbered texts, with
// a registry of their own in the scratch folder.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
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

 private:
  // The process's registry folder and profile key as the test found them,
  // given back however the test ends: left set, a later test's settings
  // would go to this one's registry or to the user's own.
  class FormerRegistry {
   public:
    FormerRegistry()
        : company_(pl::AppProfile().Company()),
          profileName_(pl::AppProfile().ProfileName()),
          folder_(std::getenv("QUILLORY_REGISTRY_DIR")
                      ? std::optional<std::string>(std::getenv("QUILLORY_REGISTRY_DIR"))
                      : std::nullopt) {}
    ~FormerRegistry() {
      pl::AppProfile().SetRegistryKey(company_, profileName_);
      if (folder_)
        setenv("QUILLORY_REGISTRY_DIR", folder_->c_str(), 1);
      else
        unsetenv("QUILLORY_REGISTRY_DIR");
    }
    FormerRegistry(const FormerRegistry&) = delete;
    FormerRegistry& operator=(const FormerRegistry&) = delete;

   private:
    CString company_;
    CString profileName_;
    std::optional<std::string> folder_;
  };
  FormerRegistry formerRegistry_;
};
