/*
 * Packs texts into one flat string of 16-bit units and unpacks them again. The Append functions
 * add a whole record at the end of the form: a type unit, then numbers and length-prefixed texts.
 * ReadStringCacheForm walks such a form through a Reader and stores each record in a table. The
 * two sides share only the record layout, so a change to one needs the same change in the other.
 */
#include "foundation/strings/string_cache_form.h"

#include "foundation/strings/string_table.h"

namespace {

void AppendNumber(std::u16string& form, DWORD value) {
  // 70000 is 0x00011170 and becomes the four units 0, 1, 0x11, 0x70.
  for (int shift = 24; shift >= 0; shift -= 8) form += static_cast<char16_t>((value >> shift) & 0xFF);
}

void AppendText(std::u16string& form, std::u16string_view text) {
  AppendNumber(form, static_cast<DWORD>(text.size()));
  form += text;
}

class Reader {
 public:
  explicit Reader(std::u16string_view form) : form_(form) {}

  bool AtEnd() const { return pos_ >= form_.size(); }
  // Does not check for the end, so callers test AtEnd first.
  char16_t Unit() { return form_[pos_++]; }
  DWORD Number() {
    DWORD value = 0;
    for (int i = 0; i < 4 && !AtEnd(); ++i) value = (value << 8) | (Unit() & 0xFF);
    return value;
  }
  // False (text empty) when the text runs past the end.
  bool Text(std::u16string_view& text) {
    const DWORD length = Number();
    // pos_ is never past the end here, so the subtraction cannot wrap; pos_ + length is not formed
    // before the length is known to fit.
    if (length > form_.size() - pos_) {
      text = {};
      pos_ = form_.size();
      return false;
    }
    text = form_.substr(pos_, length);
    pos_ += length;
    return true;
  }

 private:
  std::u16string_view form_;
  size_t pos_ = 0;
};

}  // namespace

void AppendNumberedStringRecord(std::u16string& form, DWORD id, std::u16string_view text) {
  form += kNumberedStringRecord;
  AppendNumber(form, id);
  AppendText(form, text);
}

void AppendKeyedStringRecord(std::u16string& form, std::u16string_view key, std::u16string_view text) {
  form += kKeyedStringRecord;
  AppendText(form, key);
  AppendText(form, text);
}

void ReadStringCacheForm(std::u16string_view form, StringTable& table) {
  Reader reader(form);
  while (!reader.AtEnd()) {
    const char16_t type = reader.Unit();
    std::u16string_view text;
    if (type == kNumberedStringRecord) {
      const DWORD id = reader.Number();
      const bool whole = reader.Text(text);
      // Stored before the return below, so an id whose text is cut short still gets an empty text.
      table.StoreNumber(id, text);
      if (!whole) return;
    } else if (type == kKeyedStringRecord) {
      std::u16string_view key;
      // Without a whole key there is nothing to store under.
      if (!reader.Text(key)) return;
      const bool whole = reader.Text(text);
      table.StoreKey(key, text);
      if (!whole) return;
    } else {
      return;
    }
  }
}
