// The tree-node markup extension dialogs show in their tree controls: lines
// of QV:TREENODE elements, with the item ids and keys of menu trees beside
// them. A builder lives for one native call.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/strings/cstring.h"

struct Run;

class AbstractTreeBuilder {
 public:
  virtual ~AbstractTreeBuilder() = default;

  Run* FindNode(const CString& id) const;
  // Every line joined; false when there is none.
  bool GetText(CString& out);
  // A later node of the same id replaces the earlier one.
  void SetNode(const CString& id, Run* node);
  // Puts the marked line after the target line (see SetMoveTarget).
  void CommitMove();
  // "display": Cmd to Ctrl, Opt to Alt; "store": the other way; any other
  // mode leaves the text.
  static CString FormatKeys(const CString& keys, std::u16string_view mode);

  int GetLevel() const { return level_; }
  void EnterLevel() { ++level_; }
  void LeaveLevel() { --level_; }
  void ResetLevel() { level_ = -1; }
  const std::vector<CString>& GetNames() const { return names_; }
  const std::vector<CString>& GetKeys() const { return keys_; }
  bool IsSkipping() const { return skipDepth_ > 0; }
  void EnterSkip() { ++skipDepth_; }
  void LeaveSkip() { --skipDepth_; }
  void AddLine(const CString& text) { lines_.push_back(text); }
  const std::vector<CString>& GetLines();
  void MarkLastLineForMove();
  // -1 stands for the last line; the marked line lands two after it.
  void SetMoveTarget(int index);

 protected:
  void AddName(const CString& name, const CString& keys) {
    names_.push_back(name);
    keys_.push_back(keys);
  }
  // Called last by each builder's constructor.
  virtual void Prepare() = 0;

 private:
  std::vector<CString> lines_;
  std::vector<CString> names_;
  std::vector<CString> keys_;
  int moveSource_ = 0;
  int moveTarget_ = -1;
  bool movePending_ = false;
  int skipDepth_ = 0;
  std::unordered_map<std::u16string, Run*> nodes_;
  int level_ = -1;
};

// A value written between double quotes in tree-node markup.
CString TreeAttributeText(const CString& value);
