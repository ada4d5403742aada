#include "SiteManager/drafts/new_pages.h"

namespace {

constexpr char16_t kDefaultPageExtension[] = u".htm";

class PlainNewPageServices : public NewPageServices {
 public:
  bool RoleMayReplaceFiles(const CSiteInfo&) override { return true; }
  bool AskReplace(const CString&) override { return false; }
  bool RuleForExtension(const CSiteInfo&, const CString&, DependentFileRule&) override { return false; }
  CString ExtensionForKind(int, const CString& given) override {
    return given.IsEmpty() ? CString(kDefaultPageExtension) : given;
  }
  int BuildTemplateInstance(const CString&, const CString&, const CString&, CString&) override { return 0; }
  void AdaptNewDocument(CorvelDoc&, bool) override {}
  CString BlankPagePath() override { return CString(); }
  bool ImageEditorHandles(const CString&) override { return false; }
  bool HasWorkspace() override { return false; }
  bool WorkspaceAccepts(const CString&) override { return false; }
  bool WorkspaceEditing() override { return false; }
};

NewPageServices* installedNewPageServices = nullptr;

}  // namespace

NewPageServices& GetNewPageServices() {
  static PlainNewPageServices plain;
  return installedNewPageServices ? *installedNewPageServices : plain;
}

NewPageServices* SetNewPageServices(NewPageServices* services) {
  NewPageServices* former = installedNewPageServices;
  installedNewPageServices = services;
  return former;
}
