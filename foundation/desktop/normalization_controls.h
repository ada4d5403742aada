// The three dialog controls of a document's Unicode normalisation option,
// handled as one: a label (11255), a drop-down list of the forms (10270)
// and a check box for the write-signature flag (10309). The document is
// reached through NormalizationDocument, which the document object answers.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"

// The document fields the controls read and write.
class NormalizationDocument {
 public:
  virtual ~NormalizationDocument() = default;
  virtual int CodePage() const = 0;
  virtual int NormalizationForm() const = 0;
  virtual BYTE WriteSignature() const = 0;
  virtual void SetNormalizationForm(int form) = 0;
  virtual void SetWriteSignature(BYTE flag) = 0;
  virtual void SetModifiedFlag() = 0;
};

class NormalizationControls {
 public:
  static constexpr int kLabelId = 11255;
  static constexpr int kListId = 10270;
  static constexpr int kCheckId = 10309;

  // Attaches the three controls (a data exchange of the dialog).
  void Bind(CDataExchange* pDX);
  // Empties the list, adds None, C, D, KC, KD with their forms as item data,
  // selects None and widens the drop-down to the widest text.
  void Fill();
  // Fills, sets the check box and the form (0 to 5; others keep None), and
  // hides the three controls.
  void Show(int signatureFlag, int form);
  // The document's values, the controls enabled for a Unicode code page; or
  // the preferences' defaults without a document.
  void ShowDocument(const NormalizationDocument* document);
  // Writes the controls back; each field that changes marks the document modified.
  void Apply(NormalizationDocument* document);
  void EnableForCodePage(int codePage);
  void Enable(BOOL enable);
  // The list spans left to right; the label and check box move sideways with it.
  void MoveHorizontally(int left, int right);

  CStatic& Label() { return label_; }
  CComboBox& List() { return list_; }
  CButton& Check() { return check_; }

 private:
  CStatic label_;
  CComboBox list_;
  CButton check_;
};
