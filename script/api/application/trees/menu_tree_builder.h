// The tree of one menu of a menus document: its items with their keys (a
// shortcut element of the item's shortcut id adds its key), in tree-node
// markup, for the dialogs that let the user pick a menu command.
#pragma once

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "script/api/application/trees/tree_builder.h"

class CorvelDoc;

class MenuTreeBuilder : public AbstractTreeBuilder {
 public:
  // Lists the menu of that tag and id (any case), leaving out what lies
  // inside elements of the stop tag.
  MenuTreeBuilder(CorvelDoc& menus, const CString& menuTag, const CString& menuId, const CString& stopTag);

  // Walks the document and lists the menu.
  void Build();

  // The platform attribute, "win" when missing, is "win" in any case.
  static bool IsPlatformItem(const Run* node);
  // "TLMenu_" becomes "TLShortcuts_"; other ids get a "2".
  static CString ShortcutIdForItem(const CString& itemId);
  // The line of one item or menu at that level; its id and keys go to the
  // lists.
  CString MakeNode(const Run* node, int level);

 protected:
  void Prepare() override;

 private:
  // What leaving a container undoes.
  enum class Entered : char { kPassed, kMenu, kListed, kSkipped };
  static int Visit(struct RunWalker* walker, Run* run, int kind, int leaving, void* self);
  int Enter(Run* run, bool container);
  void Leave();

  CorvelDoc& menus_;
  CORVEL_TAG_ID menuTag_;
  CString menuId_;
  CORVEL_TAG_ID stopTag_;
  std::vector<Entered> entered_;
};
