// The task files read from a configuration folder made for each test: the
// model's categories, tasks, templates and images, and what missing or odd
// files leave.
#include "shell/app/tasks/task_help_info.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/config/config_test_fixture.h"

namespace {

// The model is shared by the whole process, so it is released after each test; otherwise the next
// test would see the categories of this one. That happens before the base class takes down its
// configuration.
class TaskHelpInfoTest : public ConfigurationTest {
 protected:
  void TearDown() override {
    ReleaseTaskHelpInfo();
    ConfigurationTest::TearDown();
  }
  // Writes the shared copy. It must be called before the first GetTaskHelpInfo of a test, or be
  // followed by a release or a new Load, because the model does not watch its files.
  void WriteTasks(const std::string& content) { WriteShared("Content/Tasks/tasks.xml", content); }
  void WriteLayout(const std::string& content) { WriteShared("Content/Tasks/taskslayout.xml", content); }

  DocumentTestServices services_;
};

// Element and attribute names are mixed in case on purpose: Category beside category, NAME beside
// name, TASK beside task. The file also holds a task outside any category, a nameless task, an
// unknown attribute and an unknown element, none of which may upset the rest.
TEST_F(TaskHelpInfoTest, CategoriesAndTasksAreReadWhateverTheCaseOfTheirNames) {
  WriteTasks(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<tasks id=\"main list\">\n"
      "  <task name=\"Lost\" file=\"lost.htm\"/>\n"
      "  <Category NAME=\"Pages\" id=\"pages\" update=\"onEdit, onSelChange\" StyleExpanded=\"open\" "
      "stylecollapsed=\"\">\n"
      "    <TASK name=\"Edit a page\" ID=\"edit\" File=\"help/edit.htm\" enabled=\"1 == 1\" commandfile=\"'x.js'\"/>\n"
      "    <task name=\"\" file=\"nameless.htm\"/>\n"
      "    <task name=\"Publish\" command=\"tl.publish()\" style=\"mine\" unknown=\"u\"/>\n"
      "  </Category>\n"
      "  <category name=\"Empty\" id=\"empty\"></category>\n"
      "  <note name=\"ignored\"/>\n"
      "</tasks>\n");
  const TaskHelpInfo& info = GetTaskHelpInfo();
  EXPECT_EQ(info.tasksFolder, configFolder_ + u"Content\\Tasks\\");
  EXPECT_EQ(info.tasksId, u"main list");
  // Two of the elements directly under the root count, Pages and Empty; the stray task and the
  // note make no category.
  ASSERT_EQ(info.categories.size(), 2u);

  const TaskCategory& pages = info.categories[0];
  EXPECT_EQ(pages.name, u"Pages");
  EXPECT_EQ(pages.id, u"pages");
  EXPECT_EQ(pages.GetUpdate(), u"onEdit, onSelChange");
  EXPECT_EQ(pages.GetStyleExpanded(), u"open");
  // The file has stylecollapsed="" here. The field stays unset, so the getter below returns its
  // default class and not an empty string.
  EXPECT_FALSE(pages.styleCollapsed.has_value()) << "an empty attribute counts as missing";
  EXPECT_EQ(pages.GetStyleCollapsed(), u"clsCategoryCollapsed");
  EXPECT_EQ(pages.GetEnabled(), u"");
  ASSERT_TRUE(pages.tasks);
  // Three tasks are written inside Pages, and the one with name="" is dropped although it has a
  // file, which leaves Edit a page and Publish.
  ASSERT_EQ(pages.tasks->size(), 2u) << "the nameless task and the one outside any category are dropped";
  const TaskItem& edit = (*pages.tasks)[0];
  EXPECT_EQ(edit.name, u"Edit a page");
  EXPECT_EQ(edit.id, u"edit");
  EXPECT_EQ(edit.GetFile(), u"help/edit.htm");
  EXPECT_EQ(edit.GetEnabled(), u"1 == 1");
  EXPECT_EQ(edit.GetCommandFile(), u"'x.js'");
  // The first task gives no style, so this is the getter's default; Publish below shows that a
  // given style replaces it.
  EXPECT_EQ(edit.GetStyle(), u"clsTaskMac");
  const TaskItem& publish = (*pages.tasks)[1];
  EXPECT_EQ(publish.GetCommand(), u"tl.publish()");
  EXPECT_EQ(publish.GetStyle(), u"mine");
  EXPECT_EQ(publish.GetFile(), u"") << "attributes of the earlier task are not carried over";
  EXPECT_EQ(publish.id, u"");

  const TaskCategory& empty = info.categories[1];
  EXPECT_EQ(empty.name, u"Empty");
  // The pointer itself is null, not a pointer to an empty list, so code that walks the tasks must
  // test it first.
  EXPECT_FALSE(empty.tasks) << "a category without tasks has no task list";
  EXPECT_EQ(empty.GetStyleExpanded(), u"clsCategoryExpanded");
  EXPECT_FALSE(empty.update.has_value()) << "nothing of the first category is carried over";
}

// Covers trimming, names in either case, repeated sections and text split by tags, all in one
// layout file.
TEST_F(TaskHelpInfoTest, TemplatesAreTheTrimmedContentOfTheirSectionsAndTheLastBlockWins) {
  WriteLayout(
      "<?xml version=\"1.0\"?>\n"
      "<layout>\n"
      "  <main><![CDATA[\n\n   <div>{category_sections+category_separators}</div>\n\n  ]]></main>\n"
      "  <category_section><![CDATA[first]]></category_section>\n"
      "  <CATEGORY_SECTION><![CDATA[\n  <p>{category}{tasks+task_separators}</p>\n]]></CATEGORY_SECTION>\n"
      "  <category><![CDATA[<a class=\"{category_style}\">{category_name}</a>]]></category>\n"
      "  <category_separator><![CDATA[<hr>]]></category_separator>\n"
      "  <task>&amp; first<b>bold</b> {task_name}\n</task>\n"
      "  <task_separator><![CDATA[<br>]]></task_separator>\n"
      "  <images collapsed=\"img/c.png\" expanded=\"img/e.png\" cwidth=\"9\" cheight=\"10\" ewidth=\"11\" "
      "eheight=\"12\"/>\n"
      "</layout>\n");
  const TaskHelpInfo& info = GetTaskHelpInfo();
  // The blank lines and the indent inside the CDATA block are gone, while the markup between them
  // is kept as written.
  EXPECT_EQ(info.layout.main, u"<div>{category_sections+category_separators}</div>");
  // The two sections differ only in the case of their names and count as the same one, so the
  // second replaces "first".
  EXPECT_EQ(info.layout.categorySection, u"<p>{category}{tasks+task_separators}</p>");
  EXPECT_EQ(info.layout.category, u"<a class=\"{category_style}\">{category_name}</a>");
  EXPECT_EQ(info.layout.categorySeparator, u"<hr>");
  // The section holds three pieces of text: "& first", "bold" and " {task_name}" with a line
  // break. Each replaces the one before, and trimming the last leaves "{task_name}".
  EXPECT_EQ(info.layout.task, u"{task_name}") << "tags written without CDATA split the text; the last block wins";
  EXPECT_EQ(info.layout.taskSeparator, u"<br>");
  EXPECT_EQ(info.layout.collapsedPicture, u"img/c.png");
  EXPECT_EQ(info.layout.expandedPicture, u"img/e.png");
  // The four sizes are different numbers, 9 to 12, so a width taken for a height, or expanded for
  // collapsed, would show.
  EXPECT_EQ(info.layout.collapsedWidth, u"9");
  EXPECT_EQ(info.layout.collapsedHeight, u"10");
  EXPECT_EQ(info.layout.expandedWidth, u"11");
  EXPECT_EQ(info.layout.expandedHeight, u"12");
}

// Follows the shared model through its life: loaded without files, unchanged by a file written
// later, read again after a release, and loaded anew in place.
TEST_F(TaskHelpInfoTest, MissingFilesLeaveAnEmptyModelAndAReleasedModelIsReadAgain) {
  {
    // The reference lives only in this block, since the release further down destroys the object
    // it names.
    const TaskHelpInfo& info = GetTaskHelpInfo();
    EXPECT_TRUE(info.categories.empty());
    EXPECT_EQ(info.tasksId, u"");
    EXPECT_EQ(info.layout.main, u"");
    EXPECT_EQ(info.layout.expandedPicture, u"");
  }
  WriteTasks("<tasks id=\"t\"><category name=\"A\" id=\"a\"></category></tasks>");
  // The file now exists, but the model was already made by the first call and is returned as it
  // is.
  EXPECT_TRUE(GetTaskHelpInfo().categories.empty()) << "the shared model stays as read";
  EXPECT_TRUE(ReleaseTaskHelpInfo());
  EXPECT_EQ(GetTaskHelpInfo().categories.size(), 1u);
  WriteUser("Content/Tasks/tasks.xml", "<tasks id=\"user\"></tasks>");
  // Load works on the living model without a release. The one category read before must vanish,
  // because the user's file has none.
  GetTaskHelpInfo().Load();
  EXPECT_EQ(GetTaskHelpInfo().tasksId, u"user") << "the user's copy comes first";
  EXPECT_TRUE(GetTaskHelpInfo().categories.empty()) << "loading again starts from an empty list";
}

}  // namespace
