/*
 * Checks the normalisation controls as real windows, in a dialog built from a resource script that
 * the fixture writes to a scratch folder, against a document that keeps its values in plain
 * fields. Creating the dialog runs the data exchange that attaches the controls, so a test can
 * fill and show them at once. The first test follows values from the document to the controls; the
 * second follows them back and then moves the controls.
 */
#include "foundation/desktop/normalization_controls.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/strings/utf.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"

namespace {

// Public fields let a test set up a state and read back what was written. Modified counts calls
// instead of holding a flag, so two changed fields can be told from one.
class FakeDocument : public NormalizationDocument {
 public:
  int codePage = 65001;
  int form = 1;
  BYTE signature = 0;
  int modified = 0;
  int CodePage() const override { return codePage; }
  int NormalizationForm() const override { return form; }
  BYTE WriteSignature() const override { return signature; }
  void SetNormalizationForm(int f) override { form = f; }
  void SetWriteSignature(BYTE flag) override { signature = flag; }
  void SetModifiedFlag() override { ++modified; }
};

class OptionDialog : public CDialog {
 public:
  OptionDialog() : CDialog(400u) {}
  NormalizationControls controls;

 protected:
  // The framework calls this while it initialises the dialog, so the controls have their windows
  // by the time Create returns.
  void DoDataExchange(CDataExchange* pDX) override { controls.Bind(pDX); }
};

class NormalizationControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // The stream is a temporary: the file is flushed and closed at the end of this statement,
    // before the folder is loaded below. The identifiers in the script must match the constants of
    // NormalizationControls.
    std::ofstream(scratch_ / "option.rc")
        << "400 DIALOGEX 0, 0, 200, 60\nSTYLE WS_POPUP | WS_CAPTION\nFONT 8, \"Quillory Test Font\"\nBEGIN\n"
           "  LTEXT \"Form:\", 11255, 7, 9, 40, 8\n"
           "  COMBOBOX 10270, 50, 7, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP\n"
           "  AUTOCHECKBOX \"Signature\", 10309, 7, 30, 80, 10\nEND\n";
    const std::u16string folder = pl::FromUtf8(scratch_.path());
    // The resource handle is shared by the process, so TearDown needs the old one to put back.
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(folder.c_str()));
    ASSERT_TRUE(dialog_.Create(400u));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    AfxSetResourceHandle(previous_);
  }

  pl::ScratchFolder scratch_{"normalization-controls"};
  HINSTANCE previous_ = nullptr;
  OptionDialog dialog_;
};

TEST_F(NormalizationControlsTest, ListsTheFormsAndShowsADocumentsValues) {
  NormalizationControls& controls = dialog_.controls;
  controls.Fill();
  ASSERT_EQ(controls.List().GetCount(), 5);
  // List positions and form numbers differ: position 1 holds form 3, position 3 holds form 5. A
  // form is therefore found by its item data, not by its index.
  const int forms[] = {1, 3, 2, 5, 4};  // None, C, D, KC, KD
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<int>(controls.List().GetItemData(i)), forms[i]) << i;
  EXPECT_EQ(controls.List().GetCurSel(), 0);

  FakeDocument latin;
  // Not a Unicode code page: the values are still shown, but the controls end up disabled.
  latin.codePage = 1252;
  latin.form = 4;
  latin.signature = 1;
  controls.ShowDocument(&latin);
  EXPECT_EQ(controls.List().GetCurSel(), 4);  // KD
  EXPECT_EQ(controls.Check().GetCheck(), BST_CHECKED);
  EXPECT_FALSE(controls.List().IsWindowVisible());
  EXPECT_FALSE(controls.Label().IsWindowVisible());
  EXPECT_FALSE(controls.List().IsWindowEnabled());
  EXPECT_FALSE(controls.Check().IsWindowEnabled());

  FakeDocument unicode;
  unicode.form = 9;  // above 5: the selection stays at None
  controls.ShowDocument(&unicode);
  EXPECT_EQ(controls.List().GetCurSel(), 0);
  EXPECT_TRUE(controls.List().IsWindowEnabled());
}

TEST_F(NormalizationControlsTest, ApplyWritesBackWhatChangedAndMovesAsOne) {
  NormalizationControls& controls = dialog_.controls;
  FakeDocument document;
  controls.ShowDocument(&document);
  // The controls hold just what the document gave them, so nothing counts as a change.
  controls.Apply(&document);
  EXPECT_EQ(document.modified, 0);
  // Position 2 carries form 2 and the document has form 1; with the check box that makes two
  // changes, hence a count of 2.
  controls.List().SetCurSel(2);  // D
  controls.Check().SetCheck(BST_CHECKED);
  controls.Apply(&document);
  EXPECT_EQ(document.form, 2);
  EXPECT_EQ(document.signature, 1);
  EXPECT_EQ(document.modified, 2);
  controls.Apply(nullptr);

  RECT before{};
  controls.Label().GetWindowRect(&before);
  RECT list{};
  controls.List().GetWindowRect(&list);
  // GetWindowRect answers in screen coordinates; the new edges are given in the dialog's client
  // coordinates, so both corners are mapped first.
  MapWindowPoints(nullptr, dialog_.m_hWnd, reinterpret_cast<POINT*>(&list), 2);
  // The left edge moves by 20 and the width becomes 150 - 20 = 130. The label must follow by the
  // same 20 and keep its own width.
  controls.MoveHorizontally(list.left + 20, list.left + 150);
  RECT after{};
  controls.List().GetWindowRect(&after);
  EXPECT_EQ(after.right - after.left, 130);
  RECT label{};
  controls.Label().GetWindowRect(&label);
  EXPECT_EQ(label.left - before.left, 20);
  EXPECT_EQ(label.right - label.left, before.right - before.left);
}

}  // namespace
