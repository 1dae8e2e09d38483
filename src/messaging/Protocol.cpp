/*
 * Builds and parses the datagrams for presence, messages, receipts and commands. DecodeDatagram
 * checks size, encoding and tag; the parsers do not look at the tag again and expect text it
 * returned. Plain datagrams are read with runs of separators counted as one, so an empty field
 * moves the later ones forward, while sealed messages are read by exact places. The builders
 * insert values unchanged, so a separator within a value would shift the fields.
 */
#include "Protocol.h"

#include "Fields.h"
#include "Sodium.h"
#include "TextUtils.h"
#include "Utf8.h"

#include <QStringDecoder>
#include <array>
#include <span>

namespace Protocol {

namespace {
const QChar Sep = QLatin1Char('|');

// The first AFields.size() fields of AText as ExtractField numbers them (a run of separators
// counts as one, and leading ones as none), in one pass; missing fields are empty. A received
// message is parsed with it before its receipt goes out.
void LeadingFields(QStringView AText, std::span<QStringView> AFields)
{
    const qsizetype length = AText.size();
    qsizetype i = 0;
    for (QStringView& field : AFields) {
        while (i < length && AText[i] == Sep)
            ++i;
        const qsizetype start = i;
        while (i < length && AText[i] != Sep)
            ++i;
        // The views point into AText, which must outlive them. Once the text is used up, start
        // equals length and the remaining fields come out empty.
        field = AText.sliced(start, i - start);
    }
}
} // namespace

std::optional<QString> DecodeDatagram(const QByteArray& ABytes)
{
    // Validity is checked before decoding, because the decoder would put replacement characters
    // for bad bytes and go on.
    if (ABytes.size() > MaxDatagramSize || !::IsValidUtf8(ABytes))
        return std::nullopt;
    // A byte-order mark is kept as a character, so that a datagram starting with one fails the
    // tag check instead of being silently accepted.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(ABytes);
    std::array<QStringView, 1> tag;
    LeadingFields(text, tag);
    if (tag[0] != Tag)
        return std::nullopt;
    return text;
}

QString BuildPresence(const TPresence& APresence)
{
    // The optional fields are left out entirely when empty. Their readers find them by prefix, not
    // by place.
    return QStringList{Tag,
                       APresence.UserName,
                       APresence.Name,
                       APresence.PC,
                       QString::number(APresence.StatusNr),
                       APresence.OnlineS ? QStringLiteral("1") : QStringLiteral("0"),
                       FormatTime(APresence.Onlinezeit),
                       QStringLiteral("1"),
                       QString::number(APresence.UsersOnline)}
               .join(Sep) +
           (APresence.Abilities.isEmpty()
                ? QString()
                : Sep + AbilitiesPrefix + APresence.Abilities.join(QLatin1Char(','))) +
           (APresence.Key.isEmpty() ? QString() : Sep + KeyPrefix + APresence.Key);
}

QString PresenceKey(const QString& AText)
{
    const int count = FieldCount(AText, Sep);
    // The layout has nine fields, so extras start at the tenth, or at the ninth when one empty
    // field was swallowed.
    for (int i = 9; i <= count; ++i) {
        const QString field = ExtractField(AText, i, Sep);
        if (!field.startsWith(KeyPrefix))
            continue;
        const QString key = field.mid(KeyPrefix.size());
        // The first field with the prefix decides: if its key has outer blanks or is not 32 bytes,
        // later fields are not tried.
        if (key == key.trimmed() && Crypto::FromBase64(key, 32))
            return key;
        return {};
    }
    return {};
}

QStringList PresenceAbilities(const QString& AText)
{
    // After the fields of the layout; an empty display name moves them one place forward.
    const QChar sep = QLatin1Char('|');
    const int count = FieldCount(AText, sep);
    for (int i = 9; i <= count; ++i) {
        const QString field = ExtractField(AText, i, sep);
        if (field.startsWith(AbilitiesPrefix))
            return field.mid(AbilitiesPrefix.size()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    return {};
}

QString BuildMessage(const TMessage& AMessage)
{
    return QStringList{Tag,         AMessage.UserName, AMessage.Name,
                       AMessage.PC, AMessage.Text,     AMessage.MsgID}
        .join(Sep);
}

TMessage ParseMessage(const QString& AText)
{
    // For "QL1|u|n|pc|hi|7" the text is "hi" and the identifier "7". The identifier is passed on
    // as received, without cleaning.
    std::array<QStringView, 6> fields;
    LeadingFields(AText, fields);
    return TMessage{CleanReceivedName(fields[1].toString()),
                    CleanReceivedName(fields[2].toString()),
                    CleanReceivedName(fields[3].toString()),
                    CleanReceivedText(fields[4].toString()), fields[5].toString()};
}

QString SealedHeader(const TMessage& AMessage, const QString& AToLogin, const QString& AToPC,
                     const QString& AFromKey)
{
    // Ten fields make nine separators; the one before the sealed text is the tenth, which
    // ParseSealed counts on. The empty string holds the place of the text.
    return QStringList{Tag,       AMessage.UserName, AMessage.Name, AMessage.PC,
                       QString(), AMessage.MsgID,    SealTag,       AToLogin,
                       AToPC,     AFromKey}
        .join(Sep);
}

std::optional<TSealed> ParseSealed(const QString& AText)
{
    // Exactly eleven fields: the header of ten, with the empty text, and the sealed text. A
    // plain message is told apart by its separators before anything is split.
    if (AText.count(Sep) != 10)
        return std::nullopt;
    // Unlike ExtractField, split keeps empty parts, so an empty name does not move the fields
    // behind it.
    const QStringList fields = AText.split(Sep);
    if (fields.at(6) != SealTag || !fields.at(4).isEmpty())
        return std::nullopt;
    // The associated part ends before the last separator and is taken from the raw text, not from
    // the cleaned names: any changed character would no longer match what the sender sealed.
    const qsizetype last = AText.lastIndexOf(Sep);
    return TSealed{{CleanReceivedName(fields.at(1)), CleanReceivedName(fields.at(2)),
                    CleanReceivedName(fields.at(3)), QString(), fields.at(5)},
                   fields.at(7),
                   fields.at(8),
                   fields.at(9),
                   fields.at(10),
                   AText.left(last)};
}

QString MsgIdFromTick(quint32 ATick)
{
    // Tick 48879 gives "0000BEEF"; the padding keeps the width at eight for small ticks.
    return QStringLiteral("%1").arg(ATick, 8, 16, QLatin1Char('0')).toUpper();
}

qsizetype SentLength(const QString& AText)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        // A lone CR or LF goes out as CR LF, as does CR LF itself.
        if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText.at(i + 1) == QLatin1Char('\n'))
            ++i;
        // c still holds the CR when its LF was skipped, so the pair counts two once: "a", CR LF,
        // "b" gives 4, and so does a lone LF in between.
        length += (c == QLatin1Char('\r') || c == QLatin1Char('\n')) ? 2 : 1;
    }
    return length;
}

qsizetype TextCharacters(const QString& AText)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        // Both pairs are stepped over as one: "a", CR LF, "b" counts 3 here, where SentLength
        // gives 4.
        if ((c == QLatin1Char('\r') && i + 1 < AText.size() &&
             AText.at(i + 1) == QLatin1Char('\n')) ||
            (c.isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate()))
            ++i;
        ++count;
    }
    return count;
}

QString FitMessageLength(const QString& AText)
{
    qsizetype length = 0;
    qsizetype i = 0;
    while (i < AText.size()) {
        const QChar c = AText.at(i);
        // units is what the character takes up in AText, sent what it takes on the wire; a lone LF
        // is 1 and 2.
        qsizetype units = 1;
        qsizetype sent = 1;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            sent = 2;
            if (c == QLatin1Char('\r') && i + 1 < AText.size() &&
                AText.at(i + 1) == QLatin1Char('\n'))
                units = 2;
        } else if (c.isHighSurrogate() && i + 1 < AText.size() &&
                   AText.at(i + 1).isLowSurrogate()) {
            units = 2;
            sent = 2;
        }
        // With 2047 already used, a line break would make 2049, so the text ends before it, even
        // if a shorter character follows.
        if (length + sent > MaxMessageLength)
            break;
        length += sent;
        i += units;
    }
    return AText.left(i);
}

QString CleanMessageText(const QString& AText)
{
    QString text = TrimBlanksAndControls(AText);
    // One character replaces one, so the length stays the same, and no separator is left that
    // would split the text field.
    text.replace(Sep, QLatin1Char('/'));
    return text;
}

QString BuildReceipt(const QString& APC, const QString& AMsgID, const QString& ASeal)
{
    QString text;
    // Four fields need three separators, and a seal adds two more, so the reserved size is exact
    // and appending does not reallocate.
    text.reserve(Tag.size() + AckKind.size() + APC.size() + AMsgID.size() + 3 +
                 (ASeal.isEmpty() ? 0 : SealTag.size() + ASeal.size() + 2));
    text.append(Tag).append(Sep).append(AckKind).append(Sep).append(APC).append(Sep).append(AMsgID);
    if (!ASeal.isEmpty())
        text += Sep + SealTag + Sep + ASeal;
    return text;
}

std::optional<TReceipt> ParseReceipt(const QString& AText)
{
    if (ExtractField(AText, 2, Sep).compare(AckKind, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The seal is read only behind an exact SealTag in field 5; with anything else there, the
    // receipt still counts, with an empty seal.
    TReceipt receipt{ExtractField(AText, 3, Sep), ExtractField(AText, 4, Sep),
                     ExtractField(AText, 5, Sep) == SealTag ? ExtractField(AText, 6, Sep)
                                                            : QString()};
    if (receipt.AckPC.isEmpty() || receipt.AckID.isEmpty())
        return std::nullopt;
    return receipt;
}

QString BuildCommand(const QString& ACmd, const QString& AArg)
{
    QString text = Tag + Sep + ACmd;
    // An empty argument adds no trailing separator; ParseCommand reads the missing field as empty
    // again.
    if (!AArg.isEmpty())
        text += Sep + AArg;
    return text;
}

TCommand ParseCommand(const QString& AText)
{
    // No command is rejected here: Cmd comes back as received, and telling known from unknown ones
    // is left to the caller.
    return TCommand{ExtractField(AText, 2, Sep), ExtractField(AText, 3, Sep)};
}

} // namespace Protocol
