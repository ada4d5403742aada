// A page's Unicode fields (its normalisation form and signature) as the
// normalisation controls read and write them.
#pragma once

#include "engine/document/core/corvel_doc.h"
#include "foundation/desktop/normalization_controls.h"

class PageUnicodeFields : public NormalizationDocument {
 public:
  explicit PageUnicodeFields(CorvelDoc& page) : page_(page) {}
  int CodePage() const override { return page_.GetEncoding(); }
  int NormalizationForm() const override { return page_.GetNormalizationForm(); }
  BYTE WriteSignature() const override { return page_.HasByteOrderMark() ? 1 : 0; }
  void SetNormalizationForm(int form) override { page_.SetNormalizationForm(form); }
  void SetWriteSignature(BYTE flag) override { page_.SetByteOrderMark(flag != 0); }
  void SetModifiedFlag() override { page_.SetModifiedFlag(); }

 private:
  CorvelDoc& page_;
};
