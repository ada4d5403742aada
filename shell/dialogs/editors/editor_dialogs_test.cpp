// The small editor dialogs on real windows with the program's templates,
// driven by injected input: refused entries, remembered choices, the values
// they store, and a modeless report that frees itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/commctrl/up_down.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_class_name.h"
#include "shell/dialogs/editors/add_rows_columns_dialog.h"
#include "shell/dialogs/editors/dir_picker.h"
#include "shell/dialogs/editors/export_html32_dialog.h"
#include "shell/dialogs/editors/generic_report_dialog.h"
#include "shell/dialogs/editors/grid_settings_dialog.h"
#include "shell/dialogs/editors/layout_conversion_dialogs.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// Runs real dialogs with message boxes and beeps captured, so refusals can be counted and no box
// waits for an answer. The modal tests install an automation that works on the window while
// DoModal runs, then check what it gathered after DoModal returns.
class EditorDialogsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The texts come from this file, so it has to be in place before LoadStringTables runs.
    WriteShared("Strings/shell.xml", Read(pl::SourceDir() + "/config/Strings/shell.xml"));
    UseResourceLibrary();
    LoadStringTables();
    // Answers IDOK at once, so a refusal inside DoModal cannot stall the test. The texts are kept
    // in the order shown, which lets a test tell the boxes apart by index.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(request.text);
      return IDOK;
    });
    pl::SetMessageBeepHook([this](UINT) { ++beeps_; });
  }
  // The hooks capture this fixture and the services are shared by the whole process. Left in
  // place, they would outlive the fixture and reach into the next test.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    pl::SetMessageBeepHook(nullptr);
    GetEditorDialogServices() = EditorDialogServices{};
    ConfigurationTest::TearDown();
  }

  // Sends the command a click would send but leaves the button's own check state alone; a test
  // that needs a radio button or check box ticked sets that itself. Messages are pumped only while
  // the dialog is still running.
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    // What ending the dialog posts stays for the modal loop.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static void SetText(HWND dialog, int id, const char16_t* text) { SetDlgItemTextW(dialog, id, text); }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(GetDlgItem(dialog, id)); }
  // Loads the text by its number, so an expectation follows the string table instead of repeating
  // its wording.
  static std::u16string Numbered(UINT id) {
    CString text;
    text.LoadString(id);
    return std::u16string(text.View());
  }

  std::vector<std::u16string> boxes_;
  int beeps_ = 0;
};

// The spin and the check on OK have different limits: the spin covers 1 to 50, while a typed count
// is taken up to 100.
TEST_F(EditorDialogsTest, RowCountsOutsideOneToAHundredAreRefusedThoughTheSpinStopsAtFifty) {
  InsertRowsColumnsRecord record;
  int low = 0, high = 0, spunTo = 0;
  std::vector<bool> stillOpen;
  std::u16string columnsLabel, afterColumn;
  pl::SetDialogAutomation([&](HWND dialog) {
    SendDlgItemMessageW(dialog, CorvelDialogAddRowsColumns::kSpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                        reinterpret_cast<LPARAM>(&high));
    // 80 lies past the upper end, so the position is held at 50. The number is read back from the
    // edit, which shows what the spin sets.
    SendDlgItemMessageW(dialog, CorvelDialogAddRowsColumns::kSpin, UDM_SETPOS32, 0, 80);
    spunTo = std::stoi(pl::ToUtf8(Text(dialog, CorvelDialogAddRowsColumns::kCount)));
    // Ticks the Columns button first, because the click sent next only notifies the dialog, which
    // then rewrites its labels for columns.
    CheckRadioButton(dialog, CorvelDialogAddRowsColumns::kRows, CorvelDialogAddRowsColumns::kColumns,
                     CorvelDialogAddRowsColumns::kColumns);
    Click(dialog, CorvelDialogAddRowsColumns::kColumns);
    columnsLabel = Text(dialog, CorvelDialogAddRowsColumns::kCountLabel);
    afterColumn = Text(dialog, CorvelDialogAddRowsColumns::kAfter);
    // 0 and 101 each bring up a box and leave the dialog open; 100 is accepted and ends it, so it
    // has to come last. That gives true, true, false and two boxes.
    for (const char16_t* typed : {u"0", u"101", u"100"}) {
      SetText(dialog, CorvelDialogAddRowsColumns::kCount, typed);
      Click(dialog, IDOK);
      stillOpen.push_back(!pl::DialogEnded(dialog));
    }
  });
  // The dialog works on record by reference, so the accepted count and mode are read from record
  // once DoModal returns.
  CorvelDialogAddRowsColumns dialog(record, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 50);
  EXPECT_EQ(spunTo, 50) << "the spin stops at 50";
  EXPECT_EQ(stillOpen, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(boxes_.size(), 2u) << "each refusal is told";
  EXPECT_EQ(record.count, 100);
  EXPECT_EQ(record.mode, 1);
  EXPECT_EQ(columnsLabel, u"Number of columns:");
  EXPECT_EQ(afterColumn, u"After the current column");
}

TEST_F(EditorDialogsTest, SplittingACellStartsAtItsCountAndHidesThePosition) {
  InsertRowsColumnsRecord record;
  record.splitCell = true;
  record.mode = 1;
  // Mode 1 splits into columns, so the count must start at 3. cellRows stays at 1, and a count
  // taken from it could not pass for the right one.
  record.cellColumns = 3;
  int low = 0, high = 0;
  std::u16string title, count, label;
  bool positionShown = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    SendDlgItemMessageW(dialog, CorvelDialogAddRowsColumns::kSpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                        reinterpret_cast<LPARAM>(&high));
    title = dlgtest::TextOf(dialog);
    count = Text(dialog, CorvelDialogAddRowsColumns::kCount);
    label = Text(dialog, CorvelDialogAddRowsColumns::kSplitLabel);
    positionShown = IsWindowVisible(GetDlgItem(dialog, CorvelDialogAddRowsColumns::kBefore)) ||
                    IsWindowVisible(GetDlgItem(dialog, CorvelDialogAddRowsColumns::kAfter));
    // Only the opening state is examined, so the dialog is cancelled without typing anything.
    Click(dialog, IDCANCEL);
  });
  CorvelDialogAddRowsColumns dialog(record, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The range starts at 2 here, not at 1 as for inserting: splitting into one part would leave the
  // cell as it is.
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 50);
  EXPECT_EQ(title, Numbered(10075));
  EXPECT_EQ(count, u"3");
  EXPECT_EQ(label, u"Split the cell into:");
  EXPECT_FALSE(positionShown);
}

TEST_F(EditorDialogsTest, TheHTML32ChoiceIsPresetAgainWithinTheRun) {
  // The flags live for the whole process, so an earlier use could have changed them; the first run
  // has to start with both set.
  GetHTML32ConversionFlags() = HTML32ConversionFlags{};
  std::vector<int> shown;
  // One pass through the dialog: notes which button is checked on opening, picks another one if
  // asked to, and closes with OK. Passing 0 only looks at the preset.
  auto run = [&](int choose) {
    pl::SetDialogAutomation([&, choose](HWND dialog) {
      for (const int id :
           {CorvelDialogExportHTML32::kAOnly, CorvelDialogExportHTML32::kBOnly, CorvelDialogExportHTML32::kBoth})
        if (IsDlgButtonChecked(dialog, id)) shown.push_back(id);
      if (choose) {
        // Exactly one button is left checked, as a real click in the group would leave it; Click
        // then tells the dialog which one it was.
        for (const int id :
             {CorvelDialogExportHTML32::kAOnly, CorvelDialogExportHTML32::kBOnly, CorvelDialogExportHTML32::kBoth})
          CheckDlgButton(dialog, id, id == choose ? BST_CHECKED : BST_UNCHECKED);
        Click(dialog, choose);
      }
      Click(dialog, IDOK);
    });
    CorvelDialogExportHTML32 dialog(nullptr);
    dialog.DoModal();
  };
  run(CorvelDialogExportHTML32::kAOnly);
  EXPECT_TRUE(GetHTML32ConversionFlags().a);
  EXPECT_FALSE(GetHTML32ConversionFlags().b);
  run(CorvelDialogExportHTML32::kBOnly);
  // This run chooses nothing and only records what the second run left. The openings therefore
  // show kBoth from the defaults, then kAOnly, then kBOnly.
  run(0);
  EXPECT_EQ(shown, (std::vector<int>{CorvelDialogExportHTML32::kBoth, CorvelDialogExportHTML32::kAOnly,
                                     CorvelDialogExportHTML32::kBOnly}));
  // Puts the defaults back for whatever uses the flags next in this process.
  GetHTML32ConversionFlags() = HTML32ConversionFlags{};
}

TEST_F(EditorDialogsTest, GridSpacingAndColourRefuseBadEntriesAndApplyStoresTheValues) {
  // The slots are plain function pointers, so their lambdas can capture nothing and the results go
  // to a static. It keeps its contents between runs of the test, hence the clear.
  static std::vector<GridDialogValues> assigned;
  assigned.clear();
  // Supplies values that differ from the defaults of 50 pixels, so the dialog can only show 12 and
  // centimetres if it really read the slot.
  GetEditorDialogServices().readGrids = [](GridDialogValues& settings) {
    settings.spacing = 12;
    settings.units = 2;
    settings.colorText = u"#CCCC99";
  };
  GetEditorDialogServices().assignGrids = [](const GridDialogValues& settings) { assigned.push_back(settings); };
  std::vector<std::u16string> spacingAfter;
  std::u16string units, colorAfter, picked;
  pl::SetDialogAutomation([&](HWND dialog) {
    units = Text(dialog, CorvelDialogGridSettings::kUnits);
    // 0 and -1 are numbers but not above zero, and the empty text is no number at all. Each Apply
    // is refused with one box and puts "12" back.
    for (const char16_t* typed : {u"0", u"-1", u""}) {
      SetText(dialog, CorvelDialogGridSettings::kSpacing, typed);
      Click(dialog, CorvelDialogGridSettings::kApply);
      spacingAfter.push_back(Text(dialog, CorvelDialogGridSettings::kSpacing));
    }
    // The spacing is valid again by now, so Apply gets as far as the colour. Its refusal is the
    // fourth box, index 3, and quotes the bad entry.
    SetText(dialog, CorvelDialogGridSettings::kColorText, u"#zz");
    Click(dialog, CorvelDialogGridSettings::kApply);
    colorAfter = Text(dialog, CorvelDialogGridSettings::kColorText);
    // From here all entries are good. Index 0 in the units list is Inches, which is stored as 1
    // and not as its list position.
    SetText(dialog, CorvelDialogGridSettings::kSpacing, u"2.5");
    SetText(dialog, CorvelDialogGridSettings::kColorText, u"red");
    SendDlgItemMessageW(dialog, CorvelDialogGridSettings::kUnits, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, CorvelDialogGridSettings::kSnap, BST_CHECKED);
    Click(dialog, CorvelDialogGridSettings::kApply);
    // OK stores once more after Apply, so two sets arrive in all; the checks look at the second.
    Click(dialog, IDOK);
  });
  CorvelDialogGridSettings dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(units, u"Centimeters");
  EXPECT_EQ(spacingAfter, (std::vector<std::u16string>{u"12", u"12", u"12"})) << "the old value returns";
  ASSERT_EQ(boxes_.size(), 4u);
  EXPECT_EQ(boxes_[0], Numbered(10091));
  EXPECT_EQ(boxes_[3], u"#zz is not a valid color.");
  EXPECT_EQ(colorAfter, u"#CCCC99");
  ASSERT_EQ(assigned.size(), 2u) << "Apply and OK store; refused entries store nothing";
  EXPECT_EQ(assigned[1].spacing, 2.5);
  EXPECT_EQ(assigned[1].units, 1);
  EXPECT_EQ(assigned[1].colorText, u"red");
  EXPECT_TRUE(assigned[1].snap);
}

TEST_F(EditorDialogsTest, ConversionChoicesAreReadAndStored) {
  // Static for the same reason as in the grid test: the slots cannot carry captures.
  static std::vector<std::pair<LayoutConversion, LayoutConversionSettings>> stored;
  stored.clear();
  GetEditorDialogServices().readConversion = [](LayoutConversion, LayoutConversionSettings& settings) {
    settings.mostAccurate = true;
    // 7 differs from the default width of 4, and the test later types 12, so a stored 12 can only
    // have come from the edit.
    settings.collapsibleWidth = 7;
  };
  GetEditorDialogServices().assignConversion = [](LayoutConversion kind, const LayoutConversionSettings& settings) {
    stored.emplace_back(kind, settings);
  };
  std::vector<bool> widthEnabled;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The width is tied to the smallest table: disabled on opening, because the slot asked for the
    // most accurate one, and enabled once kSmallest is chosen.
    widthEnabled.push_back(IsWindowEnabled(GetDlgItem(dialog, CorvelDialogConvertLayout::kCollapsibleWidth)));
    CheckRadioButton(dialog, CorvelDialogConvertLayout::kMostAccurate, CorvelDialogConvertLayout::kSmallest,
                     CorvelDialogConvertLayout::kSmallest);
    Click(dialog, CorvelDialogConvertLayout::kSmallest);
    widthEnabled.push_back(IsWindowEnabled(GetDlgItem(dialog, CorvelDialogConvertLayout::kCollapsibleWidth)));
    SetText(dialog, CorvelDialogConvertLayout::kCollapsibleWidth, u"12");
    CheckDlgButton(dialog, CorvelDialogConvertLayout::kShowGrid, BST_CHECKED);
    Click(dialog, IDOK);
  });
  CorvelDialogConvertLayers toTable(nullptr);
  EXPECT_EQ(toTable.DoModal(), IDOK);
  EXPECT_EQ(widthEnabled, (std::vector<bool>{false, true}));
  // OK stores exactly once, and the kind passed along tells which of the two conversions the
  // values belong to.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first, LayoutConversion::kLayersToTable);
  EXPECT_FALSE(stored[0].second.mostAccurate);
  EXPECT_EQ(stored[0].second.collapsibleWidth, 12);
  EXPECT_TRUE(stored[0].second.showGrid);
}

TEST_F(EditorDialogsTest, AModelessReportClosedWithOKFreesItself) {
  ReportSpec report;
  report.headingText = 10075;
  report.text = u"3 layers converted.";
  // The constructor already creates the window. The object deletes itself when that window goes,
  // so the test must not delete it.
  auto* dialog = new CorvelDialogGenericReport(CorvelDialogGenericReport::kConversionTemplate, report, nullptr, TRUE);
  // The handle is kept apart because dialog points to freed memory after the closing click,
  // whereas a handle can still be asked about.
  const HWND window = dialog->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  dlgtest::Pump(window);
  EXPECT_EQ(Text(window, CorvelDialogGenericReport::kReportText), u"3 layers converted.");
  // The template's own edit is gone; the control made in its place answers to a different number.
  EXPECT_EQ(GetDlgItem(window, CorvelDialogGenericReport::kTemplateText), nullptr);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDCANCEL)));
  const RECT heading = dlgtest::ItemRect(window, CorvelDialogGenericReport::kHeading);
  // The heading has text here, so the report starts 5 pixels below it rather than at its top.
  EXPECT_EQ(dlgtest::ItemRect(window, CorvelDialogGenericReport::kReportText).top, heading.bottom + 5);
  // OK has taken over the rectangle of the hidden Cancel.
  EXPECT_EQ(dlgtest::ItemRect(window, IDOK), dlgtest::ItemRect(window, IDCANCEL));
  EXPECT_EQ(beeps_, 1);
  Click(window, IDOK);
  EXPECT_FALSE(IsWindow(window)) << "the dialog destroyed itself; ASan tells whether it was freed";
}

TEST_F(EditorDialogsTest, TheFolderChooserNamesTheFolderEnteredAndKeepsItsOKLabel) {
  // Two levels of real folders, so the label can be seen to change from "site" to "images".
  std::filesystem::create_directories(scratch_ / "site/images");
  const CString site(pl::FromNative(scratch_ / "site"));
  const CString images = site + u"\\images";
  std::u16string lookIn, firstLabel, enteredLabel, okAfterFile;
  pl::SetDialogAutomation([&](HWND frame) {
    lookIn = Text(frame, kFileDialogLookIn);
    firstLabel = Text(frame, kFileDialogTypeLabel);
    // The folder list behind the frame is a Qt dialog, so entering folders and selecting files is
    // done on it directly.
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(files, nullptr);
    files->setDirectory(QString::fromStdString(scratch_ / "site/images"));
    // The signal is raised by hand, so the folder change reaches the picker just as when a user
    // enters the folder.
    files->directoryEntered(files->directory().absolutePath());
    enteredLabel = Text(frame, kFileDialogTypeLabel);
    // The name does not have to exist on disk; selecting it only shows that the OK text stays.
    files->selectFile(QStringLiteral("anything.htm"));
    okAfterFile = Text(frame, IDOK);
    SendMessageW(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CorvelDirPicker picker(u"Choose the images folder", site, nullptr);
  EXPECT_EQ(picker.DoModal(), IDOK);
  EXPECT_EQ(lookIn, Numbered(CorvelDirPicker::kLookInText));
  EXPECT_EQ(firstLabel, Numbered(CorvelDirPicker::kFolderLabelText) + u"site");
  EXPECT_EQ(enteredLabel, Numbered(CorvelDirPicker::kFolderLabelText) + u"images");
  EXPECT_EQ(okAfterFile, Numbered(CorvelDirPicker::kOKText)) << "a selected file leaves the label alone";
  // The file selected last is cut off, leaving the folder with its closing backslash.
  EXPECT_EQ(picker.GetFolderPath(), images + u"\\");
}

// Calls the static function directly, so the cases need no window.
TEST_F(EditorDialogsTest, AFolderChooserPathWithoutAFolderFallsBackToTheInitialThenTheShownFolder) {
  const CString existing(pl::FromNative(scratch_.path()));
  // In turn: a path with a backslash is cut after it and ignores the initial folder; a bare name
  // takes the initial folder if it exists on disk; a missing or an empty one gives way to the
  // shown folder. The results end in a backslash even where the input had none.
  const struct {
    const char16_t* path;
    CString initial;
    CString expected;
  } cases[] = {
      {u"C:\\a\\b\\OK", existing, u"C:\\a\\b\\"},
      {u"OK", existing, existing + u"\\"},
      {u"OK", existing + u"\\missing", u"D:\\shown\\"},
      {u"OK", u"", u"D:\\shown\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CorvelDirPicker::ChooseFolder(c.path, c.initial, u"D:\\shown"), c.expected) << pl::ToUtf8(c.path);
  }
}

TEST_F(EditorDialogsTest, TheReportsLinksShowInALinkTextControlInTheTextsPlace) {
  ReportSpec report;
  // Markup in the report text is turned into links by the control, yet reading the control's text
  // gives back the markup unchanged.
  report.text = u"See <a href=\"log.htm\">the log</a>.";
  auto* dialog = new CorvelDialogGenericReport(CorvelDialogGenericReport::kConversionTemplate, report, nullptr, TRUE);
  const HWND window = dialog->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  const HWND text = GetDlgItem(window, CorvelDialogGenericReport::kReportText);
  auto* links = dynamic_cast<CStaticHyperlink*>(CWnd::FromHandlePermanent(text));
  ASSERT_NE(links, nullptr) << "no edit in its place";
  EXPECT_EQ(Text(window, CorvelDialogGenericReport::kReportText), u"See <a href=\"log.htm\">the log</a>.");
  std::vector<CString> shown;
  links->GetItemTexts(shown);
  // One link splits the sentence into three items: the words before it, its own text without the
  // tags, and the full stop.
  EXPECT_EQ(shown, (std::vector<CString>{u"See ", u"the log", u"."}));
  const auto link = std::find_if(links->Items().begin(), links->Items().end(), [](auto& item) { return item.isLink; });
  ASSERT_NE(link, links->Items().end());
  EXPECT_EQ(link->target, u"log.htm");
  // No heading was given and the template's own is empty, so the report starts at the heading's
  // top, without the 5 pixel gap.
  EXPECT_EQ(dlgtest::ItemRect(window, CorvelDialogGenericReport::kReportText).top,
            dlgtest::ItemRect(window, CorvelDialogGenericReport::kHeading).top)
      << "an empty heading leaves its place to the text";
  Click(window, IDOK);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
