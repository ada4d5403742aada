// The program's source-format profile: the preference group "Source Format"
// read into an IHTMLFormatProfile, with the format rules of the writing tag
// rules.
#pragma once

#include "engine/model/tag_rules/format_profile.h"

class HTMLTagRules;

namespace pl {
class Profile;
}

struct SourceFormatValues {
  bool indentEnabled = true;
  bool useTabs = false;
  int indentSize = 2;
  int tabSize = 4;
  bool lineWrapEnabled = false;
  int lineWrapColumn = 76;
  int lineBreakType = 3338;
  bool tagsUpperCase = false;
  bool forceTagCase = false;
  bool attrsUpperCase = false;
  bool forceAttrCase = false;
};

// The group and value names of the preferences.
extern const char16_t kSourceFormatGroup[];

class SourceFormatProfile final : public IHTMLFormatProfile {
 public:
  // rules null means the program's writing rules. Reads the preferences.
  explicit SourceFormatProfile(const pl::Profile& settings, const HTMLTagRules* rules = nullptr);

  // Reads the group again (after the preferences changed).
  void Load();
  // Writes the values to the group and takes them.
  void Save(const SourceFormatValues& values);
  const SourceFormatValues& Values() const { return values_; }

  HRESULT GetFormatFlags(DWORD* flags) override;
  HRESULT GetIndentSize(int* size) override;
  HRESULT GetTabSize(int* size) override;
  HRESULT GetUseTabs(BOOL* useTabs) override;
  HRESULT GetWrapColumn(int* column) override;
  HRESULT GetLineBreakType(int* type) override;
  HRESULT GetRunFormatRule(const Run* run, DWORD* rule) override;
  HRESULT GetTagTextFormatRule(const DocTypeInfo* docType, const char16_t* tagText, DWORD* rule) override;
  HRESULT GetLineBreakMode(int* mode) override;
  HRESULT SetLineBreakOverride(int mode) override;
  HRESULT ClearLineBreakOverride() override;

 private:
  const pl::Profile& settings_;
  const HTMLTagRules* rules_;
  SourceFormatValues values_;
  int lineBreakOverride_ = 0;  // 0: none
};

// The program's profile over the application's preferences, made on first
// use.
SourceFormatProfile& ProgramSourceFormatProfile();
