/*
 * Runs the list properties dialog modally and keeps its answer after the dialog object is gone. On
 * OK the dialog calls back, and the callback copies the chosen tag and both attribute lists into
 * one long-lived object, where the caller reads them through the accessors. A new run discards the
 * previous answer, so it has to be read before then.
 */
#include "dialogs/small/list_properties_prompt.h"

#include "dialogs/small/list_properties_dialog.h"
#include "engine/layout/items/list_properties_edit.h"
#include "engine/model/runs/run.h"

namespace {

class ListPropertiesPrompt final : public ListPropertiesDialog {
 public:
  int DoModal(Run* list, int itemTag, const AttrList& itemAttrs) override {
    // Clearing first means a cancelled run leaves tag 0 and empty lists, not the answer of an
    // earlier run.
    Clear();
    CorvelTagPPListGeneral dialog(list, nullptr, &ListPropertiesPrompt::Keep, this, itemTag, itemAttrs, nullptr);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  int ChosenListTag() const override { return tag_; }
  const AttrList& ListAttributes() const override { return list_; }
  const AttrList& ItemAttributes() const override { return item_; }

 private:
  static void Keep(CorvelTagPPListGeneral& dialog, void* userData) {
    ListPropertiesPrompt& prompt = *static_cast<ListPropertiesPrompt*>(userData);
    prompt.tag_ = dialog.ListTag();
    prompt.list_.CopyConstruct(dialog.ListAttributes());
    prompt.item_.CopyConstruct(dialog.ItemAttributes());
  }
  void Clear() {
    list_.Free();
    item_.Free();
    tag_ = 0;
  }

  int tag_ = 0;
  AttrList list_{};
  AttrList item_{};
};

}  // namespace

ListPropertiesDialog* ProgramListPropertiesDialog() {
  // Never destroyed: the attribute heap its last answer came from may be
  // gone by the time statics are torn down.
  static ListPropertiesPrompt* const prompt = new ListPropertiesPrompt;
  return prompt;
}
