/*
 * Support helpers behind the SupportLines QML singleton. The two phone numbers come from build
 * constants, and openChat builds a chat link from a number and hands it to the platform URL
 * launcher.
 */
#include "core/support_dialog.h"

#include "constants/constant.h"
#include "core/navigator.h"
#include "core/translator.h"
#include "platform/url_launcher.h"

namespace support_dailog {

void showSupportDialog()
{
    Navigator::instance().openDialog(QStringLiteral("widgets/SupportDialog"));
}

QString servicePhone()
{
    return QStringLiteral(RAVANIK_SUPPORT_PHONE_1);
}

QString customerPhone()
{
    return QStringLiteral(RAVANIK_SUPPORT_PHONE_2);
}

QUrl chatLink(const QString &phone, const QString &base)
{
    // Only ASCII digits are kept, so "+12 345-67" becomes "1234567"; the plus sign is dropped like
    // any other non-digit.
    QString digits;
    for (const QChar c : phone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    // "00" is the international call prefix written out; the link wants the number alone.
    if (phone.trimmed().startsWith(QLatin1String("00")))
        digits.remove(0, 2);
    if (digits.isEmpty() || base.isEmpty())
        return {};
    // The link's text is the app title in the interface language, percent-encoded so blanks and
    // non-ASCII letters survive in the query.
    const QString text = QString::fromLatin1(QUrl::toPercentEncoding(constant::appTitle(Translator::instance().code())));
    return QUrl(base + digits + QStringLiteral("?text=") + text, QUrl::StrictMode);
}

bool openChat(const QString &phone)
{
    const QUrl url = chatLink(phone);
    // An empty or invalid link returns false without calling the launcher.
    if (!url.isValid() || url.isEmpty())
        return false;
    return UrlLauncher::instance().launch(url);
}

} // namespace support_dailog
