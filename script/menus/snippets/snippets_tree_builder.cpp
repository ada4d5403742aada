/*
 * Lists a folder tree as a flat run of markup lines, a folder's entries between its opening and
 * closing line. Construction walks the shortcuts document once and keeps the keys in a map by id;
 * AddFolder then walks the disk depth first and looks the keys up there. Keys therefore have to be
 * collected before the first AddFolder, and later changes to the document do not show.
 */
#include "script/menus/snippets/snippets_tree_builder.h"

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_name_lookup.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "foundation/config/config_folder_iterator.h"
#include "script/menus/snippets/snippet_files.h"
#include "script/menus/toolbars/toolbar_attributes.h"

namespace {

// An element without content: an empty tag, or one whose end tag follows
// its start tag at once.
bool IsWithoutContent(const Run* run) {
  return run->kind == RUN_EMPTY_TAG || (run->IsContainer() && !run->FirstChildRaw());
}

bool IsShortcut(const Run* run) {
  const char16_t* tag = run->IsTagged() ? LookupTagName(run->tag) : nullptr;
  return tag && CString(tag).CompareNoCase(u"shortcut") == 0;
}

// Skips the visit on leaving, so an element counts once. keys is the builder's map; try_emplace
// keeps the first entry of an id, even one with an empty key, and AddFolder then shows no key for
// it.
int CollectShortcutKey(RunWalker*, Run* run, int, int leaving, void* keys) {
  if (leaving || !IsWithoutContent(run) || !IsShortcut(run)) return kWalkContinue;
  const CString id = ToolbarAttribute(run, AttrNameToIdIgnoringCase(u"id", true));
  if (!id.IsEmpty()) {
    static_cast<std::unordered_map<std::u16string, CString>*>(keys)->try_emplace(
        std::u16string(id.View()), ToolbarAttribute(run, AttrNameToIdIgnoringCase(u"key", true)));
  }
  return kWalkContinue;
}

bool IsSnippetFileName(const CString& name) {
  // Longer than four characters, so .csn alone is no snippet.
  return name.GetLength() > 4 && name.Right(4).CompareNoCase(u".csn") == 0;
}

}  // namespace

SnippetsTreeBuilder::SnippetsTreeBuilder(CorvelDoc* shortcuts) : shortcuts_(shortcuts) { Prepare(); }

void SnippetsTreeBuilder::Prepare() {
  Run* root = shortcuts_ ? shortcuts_->GetRootRun() : nullptr;
  if (!root) return;
  TagNameToId(u"Snippets", false);
  RunWalker walker;
  // The same callback sits in each slot; it sorts out the shortcuts itself.
  for (RunWalkCallback& slot : walker.callbacks) slot = CollectShortcutKey;
  walker.WalkRunSpan(root, root, &keys_);
}

void SnippetsTreeBuilder::AddFolder(const CString& folder) {
  ConfigFolderIterator entries;
  entries.SetPattern(folder + u"*", 0, 0, 0);
  for (bool more = entries.First(); more; more = entries.Next()) {
    const CString name(entries.m_findData.cFileName);
    // Following the dot entries would recurse without end.
    if (name.IsEmpty() || name == u"." || name == u"..") continue;
    const CString path = folder + name;
    if (entries.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CString shown = ReadFolderDescription(path);
      if (shown.IsEmpty()) shown = name;
      const CString text = TreeAttributeText(shown);
      AddLine(u"<QV:TREENODE name=\"" + text + u"\" value=\"" + text + u"\">");
      // Descends by the real name, not the shown one, as ids are made from paths.
      AddFolder(path + u"\\");
      AddLine(u"</QV:TREENODE>");
      continue;
    }
    if (!IsSnippetFileName(name)) continue;
    SnippetNode node;
    node.path = path;
    SnippetRecord record;
    // One snippet that cannot be read leaves out only itself.
    if (!LoadSnippet(node, record, true) || record.name.IsEmpty()) continue;
    CString id;
    SnippetIdFromPath(id, path);
    CString value = record.name;
    // The match is case-sensitive. A snippet Bold with the key Cmd+2 gets the value Bold|Ctrl+2,
    // escaped after joining.
    const auto key = keys_.find(std::u16string(id.View()));
    if (key != keys_.end() && !key->second.IsEmpty()) value += u"|" + FormatKeys(key->second, u"display");
    AddLine(u"<QV:TREENODE name=\"" + TreeAttributeText(id) + u"\" value=\"" + TreeAttributeText(value) +
            u"\"></QV:TREENODE>");
  }
}

std::unique_ptr<AbstractTreeBuilder> MakeSnippetsTree(CorvelDoc* shortcuts) {
  auto builder = std::make_unique<SnippetsTreeBuilder>(shortcuts);
  CString folder;
  GetSnippetsFolder(folder);
  builder->AddFolder(folder);
  return builder;
}
