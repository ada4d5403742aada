// The task list of the Tasks panel: the categories and tasks of
// "tasks.xml" and the HTML templates and category images of
// "taskslayout.xml", both in the configuration folder's "Content\Tasks".
// One shared model serves every task panel; it is read on first use and
// read again after it was released.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/app/tasks/task_help_layout.h"

struct TaskItem {
  CString name;
  CString id;
  std::optional<CString> enabled;
  std::optional<CString> update;
  std::optional<CString> file;
  std::optional<CString> style;
  std::optional<CString> command;
  std::optional<CString> commandFile;

  CString GetEnabled() const { return enabled.value_or(CString()); }
  CString GetUpdate() const { return update.value_or(CString()); }
  CString GetFile() const { return file.value_or(CString()); }
  CString GetStyle() const { return style.value_or(CString(u"clsTaskMac")); }
  CString GetCommand() const { return command.value_or(CString()); }
  CString GetCommandFile() const { return commandFile.value_or(CString()); }
};

struct TaskCategory {
  CString name;
  CString id;
  std::optional<CString> enabled;
  std::optional<CString> update;
  std::optional<CString> styleExpanded;
  std::optional<CString> styleCollapsed;
  // Made with the first task: a category without tasks has none.
  std::unique_ptr<std::vector<TaskItem>> tasks;

  CString GetEnabled() const { return enabled.value_or(CString()); }
  CString GetUpdate() const { return update.value_or(CString()); }
  CString GetStyleExpanded() const { return styleExpanded.value_or(CString(u"clsCategoryExpanded")); }
  CString GetStyleCollapsed() const { return styleCollapsed.value_or(CString(u"clsCategoryCollapsed")); }
};

struct TaskHelpInfo {
  // Ends with a backslash.
  CString tasksFolder;
  CString tasksId;
  std::vector<TaskCategory> categories;
  TaskHelpLayout layout;

  // Reads both files of the tasks folder; a file that cannot be opened
  // leaves its part empty.
  void Load();
};

// The shared model, made and loaded on first use.
TaskHelpInfo& GetTaskHelpInfo();
// Frees the shared model; true when none remains.
bool ReleaseTaskHelpInfo();
