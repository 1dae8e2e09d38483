#pragma once

#include "DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The datagrams workstations exchange: a single line of UTF-8 text whose "|"-separated fields
// start with the protocol tag "QL1".
namespace Protocol {

constexpr quint16 PortBefehl = 18180;  // remote commands
constexpr quint16 PortListe = 18181;   // presence, sent to directed broadcast addresses
constexpr quint16 PortText = 18182;    // messages
constexpr quint16 PortEmpfang = 18183; // receipts
constexpr int MaxDatagramSize = 8192;
constexpr int MaxMessageLength = 2048;

inline const QString Tag = QStringLiteral("QL1");
inline const QString AckKind = QStringLiteral("Angekommen");

// Decodes a received datagram: its text when it is at most MaxDatagramSize bytes of valid
// UTF-8 whose first field is exactly "QL1"; nothing otherwise.
std::optional<QString> DecodeDatagram(const QByteArray& ABytes);

// What a workstation can do beyond the datagrams every peer speaks, announced in a field after
// those of the presence datagram ("QLF=" and the words, separated by ","): peers that know only
// the fields before it ignore it.
inline const QString AbilitiesPrefix = QStringLiteral("QLF=");
// It files a message whose copy it has had before only once: copies may be sent to it.
inline const QString AbilityDropsCopies = QStringLiteral("dup");
// It opens sealed messages and seals its receipts; its key follows in a field "QLK=" and the
// key in Base64.
inline const QString AbilitySeals = QStringLiteral("seal");
inline const QString KeyPrefix = QStringLiteral("QLK=");
// What follows the fields of a message or a receipt that is sealed.
inline const QString SealTag = QStringLiteral("QLS1");

struct TPresence {
    QString UserName;
    QString Name;
    QString PC;
    int StatusNr = 0;
    bool OnlineS = true;
    TDateTime Onlinezeit = 0.0;
    int UsersOnline = 0;
    QStringList Abilities;
    QString Key; // the sender's public key in Base64; empty for none
};
// "QL1|UserName|Name|PC|StatusNr|OnlineS|hh:mm:ss|1|UsersOnline", then "QLF=..." when it
// announces abilities and "QLK=..." with a key; values go in unchanged.
QString BuildPresence(const TPresence& APresence);
// The abilities a presence datagram announces; none for a plain peer.
QStringList PresenceAbilities(const QString& AText);
// The public key a presence datagram announces, as Base64 of exactly its 32 bytes; empty when
// it announces none or something else.
QString PresenceKey(const QString& AText);

struct TMessage {
    QString UserName;
    QString Name;
    QString PC;
    QString Text;
    QString MsgID;
};
// "QL1|UserName|Name|PC|Text|MsgID"; the caller has already cleaned the text.
QString BuildMessage(const TMessage& AMessage);

// A sealed message: the fields of a message with an empty text, then "QLS1", the recipient's
// login and computer name, the sender's public key (Base64), and the sealed text. Everything
// before the sealed text is bound to it: the header cannot be changed without the seal
// breaking.
struct TSealed {
    TMessage Header; // sender, name, PC and identifier by their exact places; no text
    QString ToLogin;
    QString ToPC;
    QString FromKey;
    QString Payload;    // the sealed text as sent (Z85)
    QString Associated; // the datagram before the sealed text, as it arrived
};
// The header of AMessage (its text left out) to ALogin on APC from the holder of AFromKey; the
// sealed text follows it after a "|".
QString SealedHeader(const TMessage& AMessage, const QString& AToLogin, const QString& AToPC,
                     const QString& AFromKey);
// The sealed part of a message datagram; nothing for a plain one. Its fields are read by their
// exact places (the text field is empty), the names cleaned as ParseMessage cleans them.
std::optional<TSealed> ParseSealed(const QString& AText);
// Fields 2 to 6 of a message datagram; missing fields read as empty. The names come cleaned of
// control characters and outer blanks, the text of control characters but CR, LF and TAB.
TMessage ParseMessage(const QString& AText);
// The identifier of a message sent at tick ATick: 8 upper-case hexadecimal digits.
QString MsgIdFromTick(quint32 ATick);
// The length of a text of the message field once its line breaks go out as CR LF.
qsizetype SentLength(const QString& AText);
// The longest beginning of AText whose SentLength is at most MaxMessageLength; a line break or
// a character of two code units is never cut in half.
QString FitMessageLength(const QString& AText);
// The characters of a text as a reader counts them: a character of two code units and a line
// break (CR LF, CR or LF) count one each. A received message may hold MaxMessageLength.
qsizetype TextCharacters(const QString& AText);
// The text as it goes on the wire: trimmed of blanks and control characters, "|" made "/".
QString CleanMessageText(const QString& AText);

struct TReceipt {
    QString AckPC;
    QString AckID;
    QString Seal; // of a sealed message: what proves that its recipient opened it
};
// "QL1|Angekommen|PC|MsgID", and "|QLS1|" and ASeal for a sealed message.
QString BuildReceipt(const QString& APC, const QString& AMsgID, const QString& ASeal = {});
// A receipt whose kind is "Angekommen" (any letter case) and whose fields 3 and 4 are present.
std::optional<TReceipt> ParseReceipt(const QString& AText);

struct TCommand {
    QString Cmd;
    QString Sek; // only for "update"; empty when missing
};
// "QL1|Cmd" or "QL1|Cmd|Arg".
QString BuildCommand(const QString& ACmd, const QString& AArg = {});
TCommand ParseCommand(const QString& AText);

} // namespace Protocol
