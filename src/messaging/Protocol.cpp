#include "Protocol.h"

#include "Fields.h"
#include "TextUtils.h"
#include "Utf8.h"

#include <QStringDecoder>

namespace Protocol {

namespace {
const QChar Sep = QLatin1Char('|');
}

std::optional<QString> DecodeDatagram(const QByteArray& ABytes)
{
    if (ABytes.size() > MaxDatagramSize || !::IsValidUtf8(ABytes))
        return std::nullopt;
    // A byte-order mark is kept as a character, so that a datagram starting with one fails the
    // tag check instead of being silently accepted.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(ABytes);
    if (ExtractField(text, 1, Sep) != Tag)
        return std::nullopt;
    return text;
}

QString BuildPresence(const TPresence& APresence)
{
    return QStringList{Tag,
                       APresence.UserName,
                       APresence.Name,
                       APresence.PC,
                       QString::number(APresence.StatusNr),
                       APresence.OnlineS ? QStringLiteral("1") : QStringLiteral("0"),
                       FormatTime(APresence.Onlinezeit),
                       QStringLiteral("1"),
                       QString::number(APresence.UsersOnline)}
        .join(Sep);
}

QString BuildMessage(const TMessage& AMessage)
{
    return QStringList{Tag,         AMessage.UserName, AMessage.Name,
                       AMessage.PC, AMessage.Text,     AMessage.MsgID}
        .join(Sep);
}

TMessage ParseMessage(const QString& AText)
{
    return TMessage{CleanReceivedName(ExtractField(AText, 2, Sep)),
                    CleanReceivedName(ExtractField(AText, 3, Sep)),
                    CleanReceivedName(ExtractField(AText, 4, Sep)),
                    CleanReceivedText(ExtractField(AText, 5, Sep)), ExtractField(AText, 6, Sep)};
}

QString MsgIdFromTick(quint32 ATick)
{
    return QStringLiteral("%1").arg(ATick, 8, 16, QLatin1Char('0')).toUpper();
}

QString CleanMessageText(const QString& AText)
{
    QString text = TrimBlanksAndControls(AText);
    text.replace(Sep, QLatin1Char('/'));
    return text;
}

QString BuildReceipt(const QString& APC, const QString& AMsgID)
{
    return QStringList{Tag, AckKind, APC, AMsgID}.join(Sep);
}

std::optional<TReceipt> ParseReceipt(const QString& AText)
{
    if (ExtractField(AText, 2, Sep).compare(AckKind, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    TReceipt receipt{ExtractField(AText, 3, Sep), ExtractField(AText, 4, Sep)};
    if (receipt.AckPC.isEmpty() || receipt.AckID.isEmpty())
        return std::nullopt;
    return receipt;
}

QString BuildCommand(const QString& ACmd, const QString& AArg)
{
    QString text = Tag + Sep + ACmd;
    if (!AArg.isEmpty())
        text += Sep + AArg;
    return text;
}

TCommand ParseCommand(const QString& AText)
{
    return TCommand{ExtractField(AText, 2, Sep), ExtractField(AText, 3, Sep)};
}

} // namespace Protocol
