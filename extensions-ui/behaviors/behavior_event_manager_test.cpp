/*
 * Writes small profile files into a test configuration, loads them through the manager and checks
 * which files count, how the lists are ordered and which list an element gets. The fixture holds
 * one manager per test and supplies the extension check that Load needs. List identity is tested
 * by comparing head pointers, which works because each list owns its own sets.
 */
#include "extensions-ui/behaviors/behavior_event_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/fs/test_files.h"

namespace {

bool IsTestDocumentExtension(const CString& extension) {
  // Accepting "hm" matters: "short.hm" is then turned away by the manager's length rule and not by
  // this function.
  return extension.CompareNoCase(u"htm") == 0 || extension.CompareNoCase(u"html") == 0 ||
         extension.CompareNoCase(u"hm") == 0;
}

class BehaviorEventManagerTest : public ConfigurationTest {
 protected:
  void WriteProfile(const std::string& name, const std::string& markup) {
    WriteShared("Behaviors/Events/" + name, markup);
  }
  void Load() { manager_.Load(Shared(u"Behaviors\\Events\\"), &IsTestDocumentExtension); }

  // The profile names of a list, in list order.
  std::vector<CString> Profiles(const EventSet* list) const {
    std::vector<CString> names;
    for (const EventSet* set = list; set; set = set->next.get()) names.push_back(manager_.ProfileName(set->profile));
    return names;
  }
  static CString Value(const EventSet* set, const char16_t* event) {
    // The "(none)" default keeps a missing attribute distinguishable from one with an empty value.
    return AttrList::GetStringValue(&set->events, AttrNameToId(event, false, false), u"(none)");
  }
  // Gets the id through the same call as the parser, so a name asked about here maps to the id its
  // value was stored under.
  static int Event(const char16_t* name) { return AttrNameToIdAdding(name, false); }

  BehaviorEventManager manager_;
};

TEST_F(BehaviorEventManagerTest, ProfilesLoadGreatestFirstSoEveryListReadsInNameOrder) {
  WriteProfile("b.htm", "<IMG onLoad=\"b\"><INPUT type=\"button\" onClick=\"b\">");
  WriteProfile("a.htm", "<IMG onLoad=\"a\" onMouseOver=\"\">");
  Load();
  ASSERT_EQ(manager_.ProfileCount(), 2);
  // "b" sorts above "a", so it is read first and gets index 0. Reading "a" then puts set 1 in
  // front of set 0, which is why the lists below read a, b.
  EXPECT_EQ(manager_.ProfileName(0), u"b");  // read first
  const std::vector<CString> expected = {u"a", u"b"};
  EXPECT_EQ(Profiles(manager_.EventSetsForTag(TAG_IMG)), expected);
  // Neither file mentions P, yet its list has both sets, since AddProfile prepends to each slot
  // whether or not the markup uses the tag.
  EXPECT_EQ(Profiles(manager_.EventSetsForTag(TAG_P)), expected);
  // Made while reading b, and given a's set when a was read.
  EXPECT_EQ(Profiles(manager_.EventSetsForInputType(u"button")), expected);
  // Made by a lookup after loading.
  EXPECT_EQ(Profiles(manager_.EventSetsForInputType(u"radio")), expected);
  // 5000 lies beyond the 260 table slots, so this list is keyed by id and made by the lookup
  // itself.
  EXPECT_EQ(Profiles(manager_.EventSetsForOtherTag(5000)), expected);
  const EventSet* img = manager_.EventSetsForTag(TAG_IMG);
  EXPECT_EQ(Value(img, u"onLoad"), u"a");
  EXPECT_EQ(Value(img->next.get(), u"onLoad"), u"b");
}

TEST_F(BehaviorEventManagerTest, OnlyNamesWithALongDocumentExtensionAreProfiles) {
  const char* markup = "<IMG onClick=\"x\">";
  // Each name fails for its own reason: a dot in first place, an extension the check refuses, only
  // two characters after the dot, and no dot.
  for (const char* ignored : {".htm", "events.txt", "short.hm", "nodot"}) WriteProfile(ignored, markup);
  WriteProfile("kept.html", markup);
  Load();
  ASSERT_EQ(manager_.ProfileCount(), 1);
  EXPECT_EQ(manager_.ProfileName(0), u"kept");
}

TEST_F(BehaviorEventManagerTest, NoProfilesLeaveEveryListEmpty) {
  Load();
  EXPECT_EQ(manager_.ProfileCount(), 0);
  // The table slot was never given a set, while the INPUT lookup below makes a new list from zero
  // profiles. Both give null, which EventSetsDeclareEvent accepts as an empty list.
  EXPECT_EQ(manager_.EventSetsForTag(TAG_IMG), nullptr);
  EXPECT_EQ(manager_.EventSetsForElement(TAG_INPUT, nullptr), nullptr);
  EXPECT_FALSE(EventSetsDeclareEvent(manager_.EventSetsForTag(TAG_A), Event(u"onClick")));
}

TEST_F(BehaviorEventManagerTest, ElementsFindTheirListsByTypeAndLayerTag) {
  // In the first INPUT, onFocus comes before the type and is dropped, "TEXT" then selects the
  // list, and onChange is stored there. The second never names a type, so its onBlur has nowhere
  // to go.
  WriteProfile("p.htm",
               "<INPUT onFocus=\"lost\" type=\"TEXT\" onChange=\"1\">"
               "<INPUT onBlur=\"untyped\">"
               "<INPUT type=\"checkbox\" onClick=\"1\">"
               "<DIV onMouseDown=\"1\"><SPAN onKeyUp=\"1\">");
  Load();
  EventSet* text = manager_.EventSetsForInputType(u"text");
  // A null type has to fall back to "text" and reach the very list that the file's upper-case
  // "TEXT" made.
  EXPECT_EQ(manager_.EventSetsForElement(TAG_INPUT, nullptr), text);
  EXPECT_EQ(manager_.EventSetsForInputType(u"Text"), text);
  EXPECT_EQ(manager_.EventSetsForElement(TAG_INPUT, u"CheckBox"), manager_.EventSetsForInputType(u"checkbox"));
  EXPECT_TRUE(EventSetsDeclareEvent(text, Event(u"onChange")));
  // Attributes before the type, and an INPUT without type, record nothing.
  EXPECT_FALSE(EventSetsDeclareEvent(text, Event(u"onFocus")));
  EXPECT_FALSE(EventSetsDeclareEvent(text, Event(u"onBlur")));
  for (CORVEL_TAG_ID layer : {TAG_PSEUDO_XLAYERDIVREL, TAG_PSEUDO_XLAYERDIV})
    EXPECT_EQ(manager_.EventSetsForElement(layer, nullptr), manager_.EventSetsForTag(TAG_DIV));
  for (CORVEL_TAG_ID layer : {TAG_PSEUDO_XLAYERSPANREL, TAG_PSEUDO_XLAYERSPAN})
    EXPECT_EQ(manager_.EventSetsForElement(layer, nullptr), manager_.EventSetsForTag(TAG_SPAN));
  EXPECT_TRUE(
      EventSetsDeclareEvent(manager_.EventSetsForElement(TAG_PSEUDO_XLAYERDIV, nullptr), Event(u"onMouseDown")));
  // Whichever call runs first makes the list; the other must find it by id, or the pointers would
  // differ.
  EXPECT_EQ(manager_.EventSetsForElement(4100, nullptr), manager_.EventSetsForOtherTag(4100));
}

TEST_F(BehaviorEventManagerTest, AnEmptyValueDeclaresNothingAndValuesStayAsWritten) {
  WriteProfile("a.htm", "<A onClick=\"\" onMouseOver=\"&lt;A&gt; x\">");
  WriteProfile("b.htm", "<A onKeyDown=\"1\">");
  Load();
  // The head is a's set and b's comes after it, so finding onKeyDown shows that the search goes
  // past the head.
  const EventSet* links = manager_.EventSetsForTag(TAG_A);
  EXPECT_FALSE(EventSetsDeclareEvent(links, Event(u"onClick")));
  EXPECT_TRUE(EventSetsDeclareEvent(links, Event(u"onKeyDown")));  // from the second profile
  // The entities are still encoded because the parser stores the raw value, not the decoded one.
  EXPECT_EQ(Value(links, u"onMouseOver"), u"&lt;A&gt; x");
}

TEST_F(BehaviorEventManagerTest, TheShippedProfileOffersEventsForPagesAndForms) {
  std::ifstream shipped(pl::SourceConfigDir() + "/Behaviors/Events/Browsers.htm", std::ios::binary);
  std::stringstream markup;
  markup << shipped.rdbuf();
  // A file that could not be opened also ends up as empty text, so this stops the test before it
  // writes an empty profile.
  ASSERT_FALSE(markup.str().empty());
  WriteProfile("Browsers.htm", markup.str());
  Load();
  ASSERT_EQ(manager_.ProfileCount(), 1);
  // A null type matters only for INPUT, where it means "text"; "BUTTON" is matched whatever case
  // the profile uses.
  struct Case {
    CORVEL_TAG_ID tag;
    const char16_t* type;
    const char16_t* event;
  } cases[] = {
      {TAG_BODY, nullptr, u"onLoad"},
      {TAG_IMG, nullptr, u"onClick"},
      {TAG_INPUT, nullptr, u"onChange"},
      {TAG_INPUT, u"BUTTON", u"onClick"},
      {TAG_PSEUDO_XLAYERDIV, nullptr, u"onMouseOver"},
      {TAG_A, nullptr, u"onMouseOut"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(EventSetsDeclareEvent(manager_.EventSetsForElement(c.tag, c.type), Event(c.event))) << c.tag;
}

TEST_F(BehaviorEventManagerTest, TheEventsFolderIsNamedByTheResourceLibrary) {
  // Has to come before the path is asked for, because the folder names are numbered texts. The
  // other tests pass the path literally and don't need it.
  UseResourceLibrary();
  EXPECT_EQ(GetBehaviorEventsFolderPath(), configFolder_ + u"Behaviors\\Events\\");
  WriteProfile("one.htm", "<P onClick=\"1\">");
  manager_.Load(GetBehaviorEventsFolderPath(), &IsTestDocumentExtension);
  // Finding the file shows that the computed path and the folder WriteProfile uses are the same.
  EXPECT_EQ(manager_.ProfileCount(), 1);
}

}  // namespace
