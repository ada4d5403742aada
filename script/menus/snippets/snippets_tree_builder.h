// The Snippets folder as tree-node markup for the dialogs that let the user
// pick a snippet: folders by their shown names, snippets by their ids with
// their names and keys.
#pragma once

#include <memory>
#include <unordered_map>

#include "script/api/application/trees/tree_builder.h"

class CorvelDoc;

class SnippetsTreeBuilder : public AbstractTreeBuilder {
 public:
  // shortcuts may be null: no keys are shown then.
  explicit SnippetsTreeBuilder(CorvelDoc* shortcuts);

  // Adds the folder's entries (the path ends with a backslash) in the order
  // the file system gives them; a snippet that cannot be read is left out
  // alone.
  void AddFolder(const CString& folder);

 protected:
  void Prepare() override;

 private:
  CorvelDoc* shortcuts_;
  // The key of the first empty shortcut element of each id.
  std::unordered_map<std::u16string, CString> keys_;
};

// What the application's getSnippetsTree builds.
std::unique_ptr<AbstractTreeBuilder> MakeSnippetsTree(CorvelDoc* shortcuts);
