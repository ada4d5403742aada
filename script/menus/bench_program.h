// What the menu, toolbar and insert bar benchmarks run over: the program's
// services and script API on a scratch copy of the shipped configuration,
// filled by the benchmark and mounted as the configuration folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "script/api/script_api.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/program_services.h"

namespace menus_bench {

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class BenchProgram {
 public:
  // name names the scratch folder; with a page, an empty page is the
  // scripts' current document.
  BenchProgram(const char* name, const std::function<void(const std::filesystem::path&)>& fill, bool withPage) {
    gdi::EnsureGuiApplication();
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(pl::SourceConfigDir(), folder_, std::filesystem::copy_options::recursive);
    fill(folder_);
    std::u16string mountPoint(GetAppConfigurationFolder().View());
    mountPoint.pop_back();
    pl::MountFolder(mountPoint, folder_.string());
    StartProgramServices(problems_);
    InstallScriptApi();
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      std::fprintf(stderr, "%s\n", pl::ToUtf8(text.View()).c_str());
      return IDOK;
    };
    if (withPage) {
      page_ = host::NewPageDocument();
      SetJSCurrentDocument(page_);
    }
  }
  ~BenchProgram() {
    if (page_) host::CloseDocument(page_);
    RemoveScriptApi();
    StopProgramServices();
    std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
  ConfigProblemLog problems_;
  CorvelDoc* page_ = nullptr;
};

}  // namespace menus_bench
