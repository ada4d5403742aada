/*
 * Drives the run manager through its interface with two kinds of handler: a counting stub that
 * shows registration, forwarding and reference counts, and the built-in handlers, which make
 * control names and ids unique and prepare library items. The fixture redirects the shared
 * documentRootRun hook so that a document pointer is simply the root run of a test tree, and puts
 * the hook back afterwards. Tests populate that tree, register handlers, call the manager and
 * check both the result code and the output string, since several outcomes differ in only one of
 * them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/corvel_run_manager.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// A handler that counts its references and records what it was asked.
class CountingHandler : public ICorvelRunHandler {
 public:
  // The count starts at 1 and nothing is deleted at 0, so a handler can live on the test's stack
  // and still be inspected after the manager has let go of it.
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  HRESULT Attach(ICorvelRunManager* manager) override { return manager->RegisterHandler(u"TABLE", this, &slot, &tag); }
  HRESULT Detach(ICorvelRunManager*) override { return S_FALSE; }
  HRESULT ResetNames(int) override { return S_OK; }
  HRESULT MakeUniqueName(int, const CString&, const CString&, CString& out) override {
    out = u"named";
    return S_OK;
  }
  HRESULT MakeUniqueId(int, const CString&, const CString&, CString&) override { return S_OK; }
  HRESULT PrepareRun(Run*) override {
    ++prepared;
    return S_OK;
  }

  ULONG references = 1;
  int slot = -1;
  int tag = 0;
  int prepared = 0;
};

class RunManagerTest : public ::testing::Test {
 protected:
  // The document handed to the manager is the root run itself.
  RunManagerTest() : saved(GetModelNeighbours()) {
    // The root must exist before the manager is created, because its address doubles as the
    // document pointer; the hook casts that pointer back to the same run.
    root = tree.Top();
    GetModelNeighbours().documentRootRun = [](CorvelDoc* doc) { return reinterpret_cast<::Run*>(doc); };
    manager.reset(CreateRunManager(reinterpret_cast<CorvelDoc*>(root)));
  }
  ~RunManagerTest() override {
    // The manager goes while the hook and the tree are still in place. Left to member destruction,
    // it would go only after the hooks had been restored.
    manager.reset();
    GetModelNeighbours() = saved;
  }

  ::Run* Control(int tag, const char16_t* name, const char16_t* id) {
    ::Run* run = tag == TAG_INPUT ? tree.EmptyTag(root, tag) : tree.Element(root, tag);
    // A null name or id leaves the attribute off altogether, which is not the same as setting an
    // empty one.
    if (name) run->attrs.SetStringValue(ATTR_NAME, name);
    if (id) run->attrs.SetStringValue(ATTR_ID, id);
    return run;
  }

  TestTree tree;
  ModelNeighbours saved;
  ::Run* root;
  std::unique_ptr<ICorvelRunManager> manager;
};

TEST_F(RunManagerTest, OneHandlerPerTagAndReuseAfterUnregistering) {
  CountingHandler first;
  CountingHandler second;
  int slot = -1;
  int tag = 0;
  ASSERT_EQ(manager->RegisterHandler(u"input", &first, &slot, &tag), S_OK);
  EXPECT_EQ(tag, TAG_INPUT);
  EXPECT_EQ(first.references, 2u);
  // "input" and "INPUT" resolve to the same tag, so the second handler is refused. Null slot and
  // tag outputs are accepted.
  EXPECT_EQ(manager->RegisterHandler(u"INPUT", &second, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(manager->RegisterHandler(u"", &second, nullptr, nullptr), E_FAIL);
  // Unregistering needs the handler and its slot to match; either one alone gives E_FAIL and
  // leaves the registration as it was.
  EXPECT_EQ(manager->UnregisterHandler(&second, slot), E_FAIL);
  EXPECT_EQ(manager->UnregisterHandler(&first, slot + 1), E_FAIL);
  EXPECT_EQ(manager->UnregisterHandler(&first, slot), S_OK);
  EXPECT_EQ(first.references, 1u);
  EXPECT_EQ(manager->UnregisterHandler(&first, slot), E_FAIL);
  int again = -1;
  EXPECT_EQ(manager->RegisterHandler(u"INPUT", &second, &again, nullptr), S_OK);
  EXPECT_EQ(again, slot);
  // The handlers are locals that die before the fixture resets the manager, so one still
  // registered here would be released after its lifetime.
  EXPECT_EQ(manager->UnregisterHandler(&second, again), S_OK);
}

TEST_F(RunManagerTest, TablesGrowAndCallsAreForwarded) {
  CountingHandler handler;
  const char16_t* names[] = {u"P", u"DIV", u"SPAN", u"TABLE", u"TD", u"TH", u"myTag"};
  int slots[7];
  for (int i = 0; i < 7; ++i) ASSERT_EQ(manager->RegisterHandler(names[i], &handler, &slots[i], nullptr), S_OK);
  // One handler under seven tags holds one reference for each: 1 + 7 = 8.
  EXPECT_EQ(handler.references, 8u);
  ::Run* table = tree.Element(root, TAG_TABLE);
  EXPECT_EQ(manager->PrepareRun(table), S_OK);
  EXPECT_EQ(handler.prepared, 1);
  CString out;
  EXPECT_EQ(manager->MakeUniqueName(TAG_TD, CString(u"x"), CString(), out), S_OK);
  EXPECT_EQ(out.View(), u"named");
  // With no handler for UL the call fails, yet the output still receives the proposal in place of
  // the earlier "named".
  EXPECT_EQ(manager->MakeUniqueName(TAG_UL, CString(u"proposal"), CString(), out), E_NOTIMPL);
  EXPECT_EQ(out.View(), u"proposal");
  EXPECT_EQ(manager->ResetNames(TAG_UL), E_NOTIMPL);
  EXPECT_EQ(manager->PrepareRun(tree.Element(root, TAG_UL)), E_NOTIMPL);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(manager->UnregisterHandler(&handler, slots[i]), S_OK);
  EXPECT_EQ(handler.references, 1u);
}

TEST_F(RunManagerTest, ManagerReleasesWhatItHoldsWhenItGoes) {
  CountingHandler handler;
  ASSERT_EQ(handler.Attach(manager.get()), S_OK);
  EXPECT_EQ(handler.references, 2u);
  EXPECT_EQ(manager->DetachAll(), S_OK);  // the handler declines: it stays registered
  manager.reset();
  EXPECT_EQ(handler.references, 1u);
}

TEST_F(RunManagerTest, ControlNamesAndIdsAreMadeUnique) {
  Control(TAG_INPUT, u"Input", u"Input");
  Control(TAG_SELECT, u"Input2", u"Input2");
  Control(TAG_TEXTAREA, u"notes", nullptr);
  ASSERT_EQ(manager->RegisterBuiltInHandlers(), S_OK);
  CString out;
  // Input and Input2 are taken, so the next number is 3. The second call gives Input3 again: a
  // generated name is not reserved until a control carries it.
  EXPECT_EQ(manager->MakeUniqueName(TAG_INPUT, CString(), CString(), out), S_OK);
  EXPECT_EQ(out.View(), u"Input3");
  EXPECT_EQ(manager->MakeUniqueName(TAG_INPUT, CString(), CString(), out), S_OK);
  EXPECT_EQ(out.View(), u"Input3");
  // S_FALSE means the proposal was free and is returned as it stands; S_OK means a name had to be
  // made. For the taken "notes" the third argument supplies the base, and numbering starts at 2.
  EXPECT_EQ(manager->MakeUniqueName(TAG_INPUT, CString(u"email"), CString(), out), S_FALSE);
  EXPECT_EQ(out.View(), u"email");
  EXPECT_EQ(manager->MakeUniqueName(TAG_INPUT, CString(u"notes"), CString(u"field"), out), S_OK);
  EXPECT_EQ(out.View(), u"field2");

  EXPECT_EQ(manager->MakeUniqueId(TAG_INPUT, CString(), CString(), out), S_OK);
  EXPECT_EQ(out.View(), u"Input3");
  // Ids, unlike names, are remembered once handed out: Input3 is followed by Input4, and "fresh"
  // is free the first time but taken the second, which leads to Input5.
  EXPECT_EQ(manager->MakeUniqueId(TAG_INPUT, CString(), CString(), out), S_OK);
  EXPECT_EQ(out.View(), u"Input4");
  EXPECT_EQ(manager->MakeUniqueId(TAG_INPUT, CString(u"fresh"), CString(), out), S_FALSE);
  EXPECT_EQ(manager->MakeUniqueId(TAG_INPUT, CString(u"fresh"), CString(), out), S_OK);
  EXPECT_EQ(out.View(), u"Input5");

  // After the reset the control added next is taken into account: Input3 is now in use, so the
  // result is Input4.
  EXPECT_EQ(manager->ResetNames(TAG_INPUT), S_OK);
  Control(TAG_INPUT, u"Input3", nullptr);
  EXPECT_EQ(manager->MakeUniqueName(TAG_INPUT, CString(), CString(), out), S_OK);
  EXPECT_EQ(out.View(), u"Input4");
  EXPECT_EQ(manager->PrepareRun(tree.EmptyTag(root, TAG_INPUT)), E_NOTIMPL);
}

TEST_F(RunManagerTest, LibraryItemsGetTheirContentModel) {
  ASSERT_EQ(manager->RegisterBuiltInHandlers(), S_OK);
  struct Case {
    int childTag;
    int contentTag;
  };
  // The content model follows the item's child: an A gives the text group, a P the body group, and
  // a FORM gives FORM itself.
  const Case cases[] = {{TAG_A, TAG_GROUP_TEXT}, {TAG_P, TAG_GROUP_BODY}, {TAG_FORM, TAG_FORM}};
  for (const Case& c : cases) {
    ::Run* item = tree.Element(root, TAG_PSEUDO_LIBITEM);
    tree.Text(tree.Element(item, c.childTag), u"content");
    EXPECT_EQ(manager->PrepareRun(item), S_OK);
    EXPECT_EQ(item->AsElement()->contentTag, c.contentTag) << c.childTag;
  }
  // The output starts non-empty so that clearing it is visible; here E_NOTIMPL comes with an empty
  // string, not with the proposal as for a tag without a handler.
  CString out(u"kept");
  EXPECT_EQ(manager->MakeUniqueName(TAG_PSEUDO_LIBITEM, CString(u"x"), CString(), out), E_NOTIMPL);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(manager->ResetNames(TAG_PSEUDO_LIBITEM), E_UNEXPECTED);
  // The built-in handlers do detach, so the same kind of item that was prepared above now finds no
  // handler.
  EXPECT_EQ(manager->DetachAll(), S_OK);
  EXPECT_EQ(manager->PrepareRun(tree.Element(root, TAG_PSEUDO_LIBITEM)), E_NOTIMPL);
}

}  // namespace
