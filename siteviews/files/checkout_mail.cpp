/*
 * Starts a mail program on a mailto: URL built from an address and a subject. OpenCheckoutMail
 * first tests the address, then builds the URL and passes it as the single argument to the opener.
 * That program name lives in one function-local static, which SetCheckoutMailOpener swaps.
 */
#include "siteviews/files/checkout_mail.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "foundation/desktop/mail_arguments.h"

namespace {

CString& CheckoutMailOpener() {
  static CString opener(u"xdg-email");
  return opener;
}

QString CheckoutQtText(const CString& text) { return QString::fromStdU16String(text.GetString()); }

// UTF-8 comes first, so a non-ASCII letter turns into escaped bytes: "é" gives "%C3%A9". The
// result is plain ASCII, which fromLatin1 reads without loss.
QString CheckoutPercentEncoded(const CString& text) {
  return QString::fromLatin1(CheckoutQtText(text).toUtf8().toPercentEncoding());
}

}  // namespace

CString CheckoutMailFileText(const CString& parentKey, const CString& name) {
  CString folder = parentKey;
  // Left in place, a trailing "\" would be the one ReverseFind hits, and the folder would come out
  // empty.
  if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
  const int slash = folder.ReverseFind(u'\\');
  if (slash >= 0) folder = folder.Mid(slash + 1);
  return folder + u"/" + name;
}

CString CheckoutMailUrl(const CString& address, const CString& subject) {
  const QString url = QStringLiteral("mailto:") + CheckoutPercentEncoded(address) + QStringLiteral("?subject=") +
                      CheckoutPercentEncoded(subject);
  return CString(url.toStdU16String().c_str());
}

bool OpenCheckoutMail(const CString& address, const CString& subject) {
  if (!IsPlainMailArgument(address)) return false;
  return QProcess::startDetached(CheckoutQtText(CheckoutMailOpener()),
                                 {CheckoutQtText(CheckoutMailUrl(address, subject))});
}

CString SetCheckoutMailOpener(const CString& program) {
  const CString former = CheckoutMailOpener();
  CheckoutMailOpener() = program;
  return former;
}
