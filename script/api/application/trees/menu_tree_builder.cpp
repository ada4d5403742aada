/*
 * Turns one menu of a menus document into lines of QV:TREENODE markup for a tree. Construction
 * first walks the document and indexes its shortcut elements by id; Build then walks it again, and
 * MakeNode uses that index to add a second key to an item. Enter and Leave keep a stack of what
 * each open container was, so leaving it undoes exactly what entering it did. Nothing is listed
 * until the wanted menu has been entered.
 */
#include "script/api/application/trees/menu_tree_builder.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"

namespace {

constexpr int kContainerKind = 6;

// A missing attribute without a fallback reads as empty text, so callers cannot tell it from one
// that is present but empty.
CString AttributeOf(const Run* node, const char16_t* name, const char16_t* fallback = nullptr) {
  const char16_t* value = node->GetAttributeByName(name, fallback);
  return value ? CString(value) : CString();
}

CORVEL_TAG_ID TagIdOf(const CString& name) { return TagNameToId(name.GetString(), false); }

// Every kind of run goes to the one callback.
RunWalker WalkerFor(RunWalkCallback callback) {
  RunWalker walker;
  for (RunWalkCallback& slot : walker.callbacks) slot = callback;
  return walker;
}

// Acts on entering only, so a shortcut is not stored again when it is left. One without an id is
// skipped, as FindNode looks shortcuts up by id.
int CollectShortcut(RunWalker*, Run* run, int, int leaving, void* self) {
  if (leaving || run->tag != TagIdOf(u"shortcut")) return kWalkContinue;
  const CString id = AttributeOf(run, u"id");
  if (!id.IsEmpty()) static_cast<AbstractTreeBuilder*>(self)->SetNode(id, run);
  return kWalkContinue;
}

}  // namespace

// Prepare runs here so that the shortcut index is complete before Build can be called.
MenuTreeBuilder::MenuTreeBuilder(CorvelDoc& menus, const CString& menuTag, const CString& menuId,
                                 const CString& stopTag)
    : menus_(menus), menuTag_(TagIdOf(menuTag)), menuId_(menuId), stopTag_(TagIdOf(stopTag)) {
  Prepare();
}

void MenuTreeBuilder::Prepare() {
  Run* root = menus_.GetRootRun();
  if (!root) return;
  RunWalker walker = WalkerFor(CollectShortcut);
  // The cast matters: CollectShortcut turns the void pointer back into an AbstractTreeBuilder, so
  // exactly that type must go in. Visit expects a MenuTreeBuilder, so Build passes plain this.
  walker.WalkRunSpan(root, root, static_cast<AbstractTreeBuilder*>(this));
}

void MenuTreeBuilder::Build() {
  Run* root = menus_.GetRootRun();
  if (!root) return;
  RunWalker walker = WalkerFor(Visit);
  walker.WalkRunSpan(root, root, this);
}

int MenuTreeBuilder::Visit(RunWalker*, Run* run, int kind, int leaving, void* self) {
  auto* builder = static_cast<MenuTreeBuilder*>(self);
  if (leaving) {
    builder->Leave();
    return kWalkContinue;
  }
  return builder->Enter(run, kind == kContainerKind);
}

// The order of the tests decides: the stop tag wins everywhere, then a negative level means that
// the menu is still being sought. Inside it, items for another platform or with a dynamic
// attribute are skipped together with their children.
int MenuTreeBuilder::Enter(Run* run, bool container) {
  Entered entered = Entered::kPassed;
  int result = kWalkContinue;
  if (run->tag == stopTag_) {
    result = kWalkSkipChildren;
  } else if (GetLevel() < 0) {
    if (run->tag == menuTag_ && AttributeOf(run, u"id").CompareNoCase(menuId_) == 0) {
      EnterLevel();
      entered = Entered::kMenu;
    }
  } else if (IsSkipping() || !IsPlatformItem(run) || !AttributeOf(run, u"dynamic").IsEmpty()) {
    // Only a container starts a skip, because only a container is put on the stack whose Leave
    // ends it.
    if (container) EnterSkip();
    entered = Entered::kSkipped;
  } else if (run->tag != TagIdOf(u"separator") && !AttributeOf(run, u"name").IsEmpty()) {
    const CString line = MakeNode(run, GetLevel());
    if (!line.IsEmpty()) AddLine(line);
    if (container) EnterLevel();
    entered = Entered::kListed;
  }
  // A container without a name gets no lines of its own; its items are
  // listed at its level.
  if (container) entered_.push_back(entered);
  return result;
}

void MenuTreeBuilder::Leave() {
  if (entered_.empty()) return;
  const Entered entered = entered_.back();
  entered_.pop_back();
  switch (entered) {
    // Leaving the wanted menu resets the level, after which the elements that follow are no longer
    // listed.
    case Entered::kMenu: ResetLevel(); break;
    case Entered::kListed:
      LeaveLevel();
      if (GetLevel() >= 0) AddLine(u"</QV:TREENODE>\n");
      break;
    case Entered::kSkipped: LeaveSkip(); break;
    case Entered::kPassed: break;
  }
}

bool MenuTreeBuilder::IsPlatformItem(const Run* node) {
  // An item without a platform attribute counts as win and is listed.
  return AttributeOf(node, u"platform", u"win").CompareNoCase(u"win") == 0;
}

// Finds the id of the matching shortcut: TLMenu_Copy gives TLShortcuts_Copy, while an id without
// that prefix, such as edit_copy, gives edit_copy2.
CString MenuTreeBuilder::ShortcutIdForItem(const CString& itemId) {
  if (itemId.IsEmpty()) return CString();
  CString id = itemId;
  if (id.Find(u"TLMenu_") >= 0) {
    id.Replace(u"TLMenu_", u"TLShortcuts_");
    return id;
  }
  return id + u"2";
}

CString MenuTreeBuilder::MakeNode(const Run* node, int level) {
  const CString id = AttributeOf(node, u"id");
  const CString name = AttributeOf(node, u"name");
  CString keys = AttributeOf(node, u"key");
  const Run* shortcut = FindNode(ShortcutIdForItem(id));
  if (shortcut && IsPlatformItem(shortcut)) {
    const CString extra = AttributeOf(shortcut, u"key");
    // An item with key A whose shortcut has key B ends up with the list A,B.
    if (!extra.IsEmpty()) keys = keys + u"," + extra;
  }
  CString value = name;
  // Underscores are removed from the displayed text only: _Copy shows as Copy.
  value.Remove(u'_');
  const bool isMenu = node->tag == TagIdOf(u"menu");
  if (!keys.IsEmpty()) {
    value += u"|" + FormatKeys(keys, u"display");
    AddName(id, keys);
  } else if (!isMenu) {
    // An item without keys is still recorded, with empty keys; a menu without keys is not.
    AddName(id, CString());
  }
  CString line;
  line.Format(u"<QV:TREENODE name=\"%s\" value=\"%s\" level=\"%d\" keys=\"%s\" menu=\"%s\">",
              TreeAttributeText(id).GetString(), TreeAttributeText(value).GetString(), level,
              TreeAttributeText(keys).GetString(), isMenu ? u"true" : u"false");
  // A container's element stays open for its children, and Leave writes the closing tag; any other
  // item is closed on its own line.
  line += node->IsContainer() ? u"\n" : u"</QV:TREENODE>\n";
  return line;
}
