/*
 * Moves values between dialog members and controls in the direction m_bSaveAndValidate gives, and
 * checks them as they are read. The value-moving functions first prepare their control, which the
 * exchange object remembers; a check that follows relies on that memory, so it must come directly
 * after the transfer it belongs to. A refusal shows its prompt, returns the focus to the
 * remembered control and leaves by an exception, so later transfers don't run while members read
 * earlier keep their new values.
 */
#include "platform/dlg/ddx.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_text.h"
#include "resources/afxres.h"

IMPLEMENT_DYNAMIC(CUserException, CException)

namespace {

// One static object serves every refusal and is thrown by address. It is not on the heap, so
// whoever catches the pointer must not free it with delete.
CUserException sharedUserException;

CString TextOf(HWND hwnd) {
  CString text;
  // The length leaves out the terminator, hence the extra unit in the buffer. The string is then
  // closed at the count really copied, which may be smaller than the length announced.
  const int length = GetWindowTextLengthW(hwnd);
  LPTSTR buffer = text.GetBuffer(length + 1);
  const int copied = GetWindowTextW(hwnd, buffer, length + 1);
  text.ReleaseBuffer(copied);
  return text;
}

// The framework's prompt with %1 and %2 filled in.
[[noreturn]] void Refuse(CDataExchange* pDX, UINT prompt, const CString& first = CString(),
                         const CString& second = CString()) {
  // The prompt is for a user's input only. Fail throws in both directions, so nothing after a call
  // of Refuse runs.
  if (pDX->m_bSaveAndValidate) {
    CString text;
    text.LoadString(prompt);
    text.Replace(u"%1", first);
    text.Replace(u"%2", second);
    AfxMessageBox(text, MB_ICONEXCLAMATION, prompt);
  }
  pDX->Fail();
}

CString Number(long long value) {
  const std::string digits = std::to_string(value);
  return CString(std::u16string(digits.begin(), digits.end()).c_str());
}

CString Number(double value) {
  char buffer[64];
  // Fifteen significant digits keep the binary rounding out of sight: 0.1 shows as "0.1" and 0.1 +
  // 0.2 as "0.3".
  std::snprintf(buffer, sizeof(buffer), "%.*g", 15, value);
  const std::string digits(buffer);
  return CString(std::u16string(digits.begin(), digits.end()).c_str());
}

// An integer field: blanks around an optional sign and digits.
bool ReadInteger(const CString& text, bool isSigned, long long& value) {
  std::string narrow = pl::ToUtf8(std::u16string(text.GetString()));
  const size_t first = narrow.find_first_not_of(" \t");
  const size_t last = narrow.find_last_not_of(" \t");
  if (first == std::string::npos) return false;
  narrow = narrow.substr(first, last - first + 1);
  // strtoll would take "-5" without complaint, so a minus sign in an unsigned field is turned away
  // beforehand.
  if (narrow.empty() || (!isSigned && narrow[0] == '-')) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(narrow.c_str(), &end, 10);
  // The number must reach the end of the text: "12a" stops at the "a" and is refused, a lone "-"
  // has no digits, and a value beyond 64 bits sets errno.
  return errno == 0 && end && *end == '\0' && end != narrow.c_str();
}

// Reads through 64 bits so that the limits are checked before the cast: 3000000000 is refused for
// an int, whose high is 2147483647, instead of wrapping to a negative number. The member is
// untouched on refusal, because Refuse doesn't return.
template <typename T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool isSigned, long long low, long long high) {
  const HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    SetWindowTextW(control, Number(static_cast<long long>(value)));
    return;
  }
  long long read = 0;
  if (!ReadInteger(TextOf(control), isSigned, read) || read < low || read > high) {
    Refuse(pDX, isSigned ? AFX_IDP_PARSE_INT : AFX_IDP_PARSE_UINT);
  }
  value = static_cast<T>(read);
}

}  // namespace

void AfxThrowUserException() { throw &sharedUserException; }

HWND CDataExchange::PrepareCtrl(int nIDC) {
  const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!control) AfxThrowNotSupportedException();  // a template without the control the exchange names
  m_idLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  const HWND control = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears the flag for every control.
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // Nothing has been prepared yet when the handle is null; the exception is then all that happens.
  if (m_bSaveAndValidate && m_idLastControl) {
    pl::FocusDialogControl(m_pDlgWnd->m_hWnd, m_idLastControl);
    if (m_bEditLastControl) SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control);
  } else {
    SetWindowTextW(control, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeInteger(pDX, nIDC, value, true, INT32_MIN, INT32_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value, false, 0, UINT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  // The limits are those of Win32's 32-bit long, even where the compiler's long is wider.
  ExchangeInteger(pDX, nIDC, value, true, INT32_MIN, INT32_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  const HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    SetWindowTextW(control, Number(value));
    return;
  }
  const std::string narrow = pl::ToUtf8(std::u16string(TextOf(control).GetString()));
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(narrow.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // A magnitude too great for a double sets errno. The test for a finite number is still needed,
  // since strtod reads words such as "inf" and "nan" as numbers.
  if (errno != 0 || !end || *end != '\0' || end == narrow.c_str() || !std::isfinite(read)) {
    Refuse(pDX, AFX_IDP_PARSE_REAL);
  }
  value = read;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// Walks the siblings from the first button to the next control with WS_GROUP. Controls that aren't
// radio buttons are passed over without being counted: in the order radio, static, radio, the last
// one has index 1. When filling, an index that no button has, such as -1, unchecks them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& index) {
  const HWND first = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) index = -1;
  int i = 0;
  for (HWND button = first; button; button = GetWindow(button, GW_HWNDNEXT)) {
    if (button != first && (GetWindowLongPtrW(button, GWL_STYLE) & WS_GROUP)) break;
    if (!(SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) index = i;
    } else {
      SendMessageW(button, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++i;
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Later exchanges of the same dialog find the object attached and leave it alone, so the
  // subclassing happens on the first pass only.
  if (rControl.m_hWnd) return;
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(control)) AfxThrowNotSupportedException();
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  } else {
    // An index of -1 becomes the all-ones WPARAM and clears the selection; reading gives the same
    // -1 back as CB_ERR.
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

namespace {

void ExchangeComboString(CDataExchange* pDX, int nIDC, CString& value, UINT find) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control);
    return;
  }
  // The search starts at -1, before the first item. With CB_FINDSTRING a value of "Ar" may select
  // "Arial", and reading then returns the longer text; the exact search avoids that.
  const LRESULT found =
      SendMessageW(control, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (found != CB_ERR) {
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  } else {
    SetWindowTextW(control, value);  // a drop-down shows it in its editor
  }
}

}  // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  ExchangeComboString(pDX, nIDC, value, CB_FINDSTRING);
}
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  ExchangeComboString(pDX, nIDC, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
  } else {
    SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    const auto selected = SendMessageW(control, LB_GETCURSEL, 0, 0);
    // Emptied first, so a list without a selection gives an empty string instead of the member's
    // old value.
    value.Empty();
    if (selected != LB_ERR) {
      const auto length = static_cast<int>(SendMessageW(control, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0));
      LPTSTR buffer = value.GetBuffer(length + 1);
      SendMessageW(control, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(buffer));
      value.ReleaseBuffer(length);
    }
  } else {
    SendMessageW(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Checks reading only: a member already out of range is shown as it is and refused when the user
  // confirms it.
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    Refuse(pDX, AFX_IDP_PARSE_INT_RANGE, Number(static_cast<long long>(minVal)),
           Number(static_cast<long long>(maxVal)));
  }
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    // Widening to long long keeps large unsigned limits positive, so 4294967295 is printed so and
    // not as -1.
    Refuse(pDX, AFX_IDP_PARSE_INT_RANGE, Number(static_cast<long long>(minVal)),
           Number(static_cast<long long>(maxVal)));
  }
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    Refuse(pDX, AFX_IDP_PARSE_INT_RANGE, Number(static_cast<long long>(minVal)),
           Number(static_cast<long long>(maxVal)));
  }
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    Refuse(pDX, AFX_IDP_PARSE_REAL_RANGE, Number(minVal), Number(maxVal));
  }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
    Refuse(pDX, AFX_IDP_PARSE_STRING_SIZE, Number(static_cast<long long>(nChars)));
  } else if (!pDX->m_bSaveAndValidate && pDX->m_idLastControl && pDX->m_bEditLastControl) {
    // While filling, the limit goes to the edit itself, which stops the user typing past it. It
    // reaches whichever edit was prepared last.
    SendMessageW(pDX->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
  }
}
