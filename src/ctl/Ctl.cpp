/*
 * Runs the command line of quillonctl: Run parses the arguments, settles errors, help and version,
 * and passes the rest to one handler per command, whose exit code it returns. Streams, ports,
 * names, standard input and the network lists reach the handlers through a TContext. Who, Send and
 * Command learn who is online from ListenPresence, which collects presence datagrams in a local
 * event loop until its time is up or the caller has heard enough. For a named computer that was
 * not heard, Send and Command turn to a name resolver. KeyGen writes the key file that Command
 * reads for signing.
 */
#include "Ctl.h"
#include "Language.h"

#include "Clock.h"
#include "CommandSignature.h"
#include "CommandSource.h"
#include "Doctor.h"
#include "MessageSender.h"
#include "NameResolver.h"
#include "PCListe.h"
#include "ProcessValues.h"
#include "Protocol.h"
#include "QuillonCtlHelp.h"
#include "Seal.h"
#include "Settings.h"
#include "UdpEndpoint.h"
#include "UserListe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Ctl {

namespace {

// The options that may stand anywhere, and what is left.
struct TOptions {
    bool Help = false;
    bool Version = false;
    bool Json = false;
    // who: adds the fingerprint column to the table; the JSON list has the fingerprints in any
    // case.
    bool Keys = false;
    int Seconds = 4; // one beacon period (3 s) and a little
    // keygen writes the private key here and command reads it; when empty, command sends unsigned.
    QString KeyFile;
    // send: the sender's name to show; when empty, the login name stands in.
    QString Name;
    // command: to the broadcast address of each of this machine's networks, in place of a target
    // word.
    bool Broadcast = false;
    bool All = false;   // send: to every workstation online
    QString Department; // send: to every workstation of the directory's department
    // Word 0 is the command, the rest are its arguments.
    QStringList Words;
    // Empty as long as parsing goes well; Run tests it before anything else.
    QString Error;
};

// Options count at any position, so "who --json" and "--json who" mean the same. APorts changes
// just for a valid --ports. Apart from -h, an argument with a single dash is a word: "-5" can be
// part of a text, and "-" reaches Send as the sign for standard input.
TOptions Parse(const QStringList& AArguments, TPorts& APorts)
{
    TOptions options;
    bool optionsEnded = false;
    for (int i = 0; i < AArguments.size(); ++i) {
        const QString& arg = AArguments.at(i);
        // After "--" everything is a word, a text beginning with "-" too.
        if (optionsEnded) {
            options.Words << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Takes the argument after the option and moves i onto it, so that the loop does not read
        // it again as a word. The value is taken as it stands, even if it looks like an option:
        // "--name --json" sets the name to "--json". At the end of the list it sets Error and
        // yields an empty string.
        auto value = [&](const char* AName) {
            if (i + 1 >= AArguments.size()) {
                options.Error = QCoreApplication::translate("quillonctl", "%1 braucht einen Wert.")
                                    .arg(QLatin1String(AName));
                return QString();
            }
            return AArguments.at(++i);
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.Help = true;
        } else if (arg == QLatin1String("--version")) {
            options.Version = true;
        } else if (arg == QLatin1String("--json")) {
            options.Json = true;
        } else if (arg == QLatin1String("--keys")) {
            options.Keys = true;
        } else if (arg == QLatin1String("--broadcast")) {
            options.Broadcast = true;
        } else if (arg == QLatin1String("--all")) {
            options.All = true;
        } else if (arg == QLatin1String("--department")) {
            options.Department = value("--department");
            // Send takes an empty Department for "not given" and would then read the first word as
            // a recipient, so a blank name has to fail here. The first condition keeps the message
            // about a missing value from being replaced.
            if (options.Error.isEmpty() && options.Department.trimmed().isEmpty())
                options.Error = QCoreApplication::translate(
                    "quillonctl", "--department braucht den Namen einer Abteilung.");
        } else if (arg == QLatin1String("--seconds")) {
            bool ok = false;
            options.Seconds = value("--seconds").toInt(&ok);
            // The upper limit also keeps the later conversion to milliseconds within an int: 3600
            // * 1000 = 3600000.
            if (!ok || options.Seconds < 1 || options.Seconds > 3600)
                options.Error = QCoreApplication::translate(
                    "quillonctl", "--seconds erwartet eine Zahl von 1 bis 3600.");
        } else if (arg == QLatin1String("--key-file")) {
            options.KeyFile = value("--key-file");
        } else if (arg == QLatin1String("--name")) {
            options.Name = value("--name");
        } else if (arg == QLatin1String("--ports")) {
            // The four ports from this one on: for tests on the loopback.
            bool ok = false;
            const int base = value("--ports").toInt(&ok);
            // Three more ports follow the base, so 65532 is the highest possible one: 65532 + 3 =
            // 65535, the last port number there is.
            if (!ok || base < 1 || base > 65532) {
                options.Error =
                    QCoreApplication::translate("quillonctl", "--ports erwartet eine Portnummer.");
            } else {
                APorts = {static_cast<quint16>(base), static_cast<quint16>(base + 1),
                          static_cast<quint16>(base + 2), static_cast<quint16>(base + 3)};
            }
        } else if (arg.startsWith(QLatin1String("--")) && arg.size() > 2) {
            options.Error =
                QCoreApplication::translate("quillonctl", "Unbekannte Option %1.").arg(arg);
        } else {
            options.Words << arg;
        }
        if (!options.Error.isEmpty())
            break;
    }
    return options;
}

// The status word; in the language of the moment for people, and always the same (German) for
// the tools that read --json.
QString StatusName(int AStatusNr, bool ATranslated = true)
{
    // 1 is away and 2 is busy; any other number counts as online.
    const TStatusMode mode = AStatusNr == 1   ? TStatusMode::smAway
                             : AStatusNr == 2 ? TStatusMode::smBusy
                                              : TStatusMode::smOnline;
    return ATranslated ? StatusText(mode) : QString::fromUtf8(StatusWord(mode));
}

// The station whose PC or login is ATarget (letter case ignored).
const TStation* Find(const QList<TStation>& AStations, const QString& ATarget)
{
    // PC and login count alike, and the first match in list order wins: a person logged on at two
    // PCs is found at the one listed first. The pointer leads into AStations and holds just as
    // long as that list lives unchanged.
    for (const TStation& station : AStations)
        if (station.PC.compare(ATarget, Qt::CaseInsensitive) == 0 ||
            station.Login.compare(ATarget, Qt::CaseInsensitive) == 0)
            return &station;
    return nullptr;
}

// The station where ALogin is logged on at APC: a member of a department is a person at a PC.
const TStation* FindPerson(const QList<TStation>& AStations, const QString& APC,
                           const QString& ALogin)
{
    // Unlike in Find, both must match on the same station. If the directory names anna at PC7 but
    // bert is logged on there, the result is null and Send counts anna as absent.
    for (const TStation& station : AStations)
        if (station.PC.compare(APC, Qt::CaseInsensitive) == 0 &&
            station.Login.compare(ALogin, Qt::CaseInsensitive) == 0)
            return &station;
    return nullptr;
}

QString PortBusy(quint16 APort)
{
    return QCoreApplication::translate(
               "quillonctl",
               "Port %1 ist belegt: ein anderes Programm (etwa ein laufendes Quillon) "
               "hält ihn. \"quillonctl doctor\" nennt es.")
        .arg(APort);
}

// Listens for the whole time given, since it passes no condition for stopping early. Hearing
// nobody is a success: the table gives way to a sentence, while --json still prints an array, an
// empty one, so that a script can parse the output either way.
int Who(TContext& C, const TOptions& AOptions)
{
    bool bound = false;
    const QList<TStation> stations = ListenPresence(C, AOptions.Seconds * 1000, bound);
    if (!bound) {
        C.Err << PortBusy(C.Ports.Liste) << Qt::endl;
        return ExitPortBusy;
    }
    if (AOptions.Json) {
        QJsonArray list;
        for (const TStation& s : stations)
            list.append(
                QJsonObject{{QStringLiteral("name"), s.Name},
                            {QStringLiteral("login"), s.Login},
                            {QStringLiteral("pc"), s.PC},
                            {QStringLiteral("status"), StatusName(s.StatusNr, false)},
                            {QStringLiteral("since"), s.Since},
                            {QStringLiteral("address"), s.Address.toString()},
                            {QStringLiteral("fingerprint"), Crypto::Seal::FingerprintOf(s.Key)}});
        C.Out << QJsonDocument(list).toJson(QJsonDocument::Indented);
        return ExitDone;
    }
    if (stations.isEmpty()) {
        C.Out << QCoreApplication::translate("quillonctl",
                                             "Niemand hat sich in %1 Sekunden gemeldet.")
                     .arg(AOptions.Seconds)
              << Qt::endl;
        return ExitDone;
    }
    QStringList head{QCoreApplication::translate("quillonctl", "Name"),
                     QCoreApplication::translate("quillonctl", "Login"),
                     QCoreApplication::translate("quillonctl", "PC"),
                     QCoreApplication::translate("quillonctl", "Status"),
                     QCoreApplication::translate("quillonctl", "seit"),
                     QCoreApplication::translate("quillonctl", "Adresse")};
    if (AOptions.Keys)
        head << QCoreApplication::translate("quillonctl", "Fingerabdruck");
    QList<QStringList> rows{head};
    for (const TStation& s : stations) {
        rows << QStringList{
            s.Name, s.Login, s.PC, StatusName(s.StatusNr), s.Since, s.Address.toString()};
        // Must depend on the same condition as the head's last column: the widths below are sized
        // by the head, and a longer row would index past their end.
        if (AOptions.Keys)
            rows.last() << (s.Key.isEmpty()
                                ? QCoreApplication::translate("quillonctl", "kein Schlüssel")
                                : Crypto::Seal::FingerprintOf(s.Key));
    }
    // The widest cell of each column, the head included.
    QList<qsizetype> widths(head.size(), 0);
    for (const QStringList& row : rows)
        for (int i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths[i], row.at(i).size());
    for (const QStringList& row : rows) {
        QString line;
        // Each cell but the last is padded to its column's width plus two blanks, so a column
        // whose widest cell has 7 characters takes 9. The last one stays as it is, which keeps
        // blanks off the line ends.
        for (int i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row.at(i).leftJustified(widths[i] + 2) : row.at(i);
        C.Out << line << Qt::endl;
    }
    return ExitDone;
}

// Works in fixed steps: check the words, build the text, open the port for receipts, listen for
// presence, make recipients of what was heard, send, report. The usage checks come before the
// first network step, so a wrong call ends without waiting.
int Send(TContext& C, const TOptions& AOptions)
{
    // The recipients: one or several PCs or logins, separated by commas, or with --all every
    // workstation online, or with --department every person of that department of the user
    // directory (logged on at the PC the directory names); the text follows.
    const bool department = !AOptions.Department.isEmpty();
    const bool named = !AOptions.All && !department;
    if (AOptions.All && department) {
        C.Err << QCoreApplication::translate("quillonctl",
                                             "--all und --department schließen einander aus.")
              << Qt::endl;
        return ExitUsage;
    }
    // Word 0 is "send" itself, so a named recipient takes two words, while --all and --department
    // need just the one. A missing text is no error yet, as it can still come from standard input.
    if (AOptions.Words.size() < (named ? 2 : 1)) {
        C.Err << QCoreApplication::translate("quillonctl",
                                             "send braucht einen Empfänger (PC oder Login).")
              << Qt::endl;
        return ExitUsage;
    }
    QStringList targets;
    // Empty parts are skipped and repeats dropped whatever their letter case: "PC7,pc7,,anna"
    // gives PC7 and anna, and nobody gets the text twice for being typed twice.
    if (named)
        for (const QString& target : AOptions.Words.at(1).split(u',', Qt::SkipEmptyParts))
            if (!targets.contains(target.trimmed(), Qt::CaseInsensitive))
                targets << target.trimmed();
    TPCUserAbteilungListeListe members;
    if (department) {
        // An empty result ends the command here, before any port is opened or time spent
        // listening.
        members = TPCListe(C.UserFile).Members(AOptions.Department.trimmed());
        if (members.isEmpty()) {
            C.Err << QCoreApplication::translate(
                         "quillonctl",
                         "Die Abteilung \"%1\" steht nicht im Benutzerverzeichnis %2.")
                         .arg(AOptions.Department.trimmed(), C.UserFile)
                  << Qt::endl;
            return ExitNotDone;
        }
    }
    // The remaining words are joined with single blanks, so the text needs no quotes: "send PC7
    // Komm bitte" sends "Komm bitte". With no text, or with "-" alone, it is read from standard
    // input.
    QString text = AOptions.Words.mid(named ? 2 : 1).join(QLatin1Char(' '));
    if (text.isEmpty() || text == QLatin1String("-"))
        text = C.ReadInput ? C.ReadInput() : QString();
    // Two steps, so that both kinds of line end come out as "\r\n" and none is doubled:
    // "a\r\nb\nc" first becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The length is fitted last, when each line break already has its two characters. The test for
    // an empty text follows, because cleaning may leave nothing over.
    text = Protocol::FitMessageLength(Protocol::CleanMessageText(text));
    if (text.isEmpty()) {
        C.Err << QCoreApplication::translate("quillonctl", "Der Text ist leer.") << Qt::endl;
        return ExitUsage;
    }
    // Reached by a recipient word such as ",": the number of words was right, but no target came
    // out of it.
    if (named && targets.isEmpty()) {
        C.Err << QCoreApplication::translate("quillonctl",
                                             "send braucht einen Empfänger (PC oder Login).")
              << Qt::endl;
        return ExitUsage;
    }

    // Receipts come to port 18183 of this machine.
    TUdpEndpoint endpoint(QStringLiteral("quillonctl"));
    // Opened before the listening starts, so that a busy port is reported at once and no message
    // goes out whose receipt could not come in.
    endpoint.Configure(QHostAddress(QHostAddress::AnyIPv4), C.Ports.Empfang, false, false);
    if (!endpoint.Open()) {
        C.Err << PortBusy(C.Ports.Empfang) << Qt::endl;
        return ExitPortBusy;
    }
    // Where the recipients are: from their presence, else their computer names through the
    // resolver. For everyone, the whole time given is listened to.
    TNameResolver resolver;
    bool bound = false;
    // The condition ends the listening as soon as everyone wanted has been heard. For a department
    // targets is empty, and for named recipients members is, so one of the two loops has nothing
    // to check. If the presence port cannot be opened the list stays empty, and named recipients
    // are left to the resolver.
    const QList<TStation> stations =
        ListenPresence(C, AOptions.Seconds * 1000, bound, [&](const QList<TStation>& AHeard) {
            if (AOptions.All)
                return false;
            for (const TPCUserAbteilungListeRec& member : std::as_const(members))
                if (FindPerson(AHeard, member.PC, member.User) == nullptr)
                    return false;
            for (const QString& target : std::as_const(targets))
                if (Find(AHeard, target) == nullptr)
                    return false;
            return true;
        });
    // Filled by position below, in the order PC, Login, Shown, Copies. Delivered and RoundTrip
    // keep their defaults until a sender has finished, so the order of the members must not
    // change.
    struct TRecipient {
        QString PC, Login, Shown;
        bool Copies = false;
        bool Delivered = false;
        quint32 RoundTrip = 0;
        bool Absent = false; // of the department, not heard: nothing is sent
    };
    QList<TRecipient> recipients;
    // From here on --all takes the same way as named recipients, with each PC name entered once as
    // a target.
    if (AOptions.All)
        for (const TStation& station : stations)
            if (!targets.contains(station.PC, Qt::CaseInsensitive))
                targets << station.PC;
    // Tells the resolver the address the presence came from. This has to happen before the sending
    // starts, because the senders work with this same resolver.
    auto heard = [&resolver](const TStation& AStation) {
        resolver.Remember(AStation.PC, AStation.Login, AStation.Address);
        return TRecipient{AStation.PC, AStation.Login,
                          QStringLiteral("%1 (%2)").arg(AStation.Name, AStation.PC),
                          AStation.DropsCopies};
    };
    for (const TPCUserAbteilungListeRec& member : std::as_const(members)) {
        if (const TStation* station = FindPerson(stations, member.PC, member.User)) {
            recipients << heard(*station);
        } else {
            // Not logged on there (the PC is off, or somebody else works at it): nothing is sent.
            TRecipient recipient{member.PC, member.User,
                                 QStringLiteral("%1 (%2)").arg(member.User, member.PC)};
            recipient.Absent = true;
            recipients << recipient;
        }
    }
    for (const QString& target : std::as_const(targets)) {
        const TStation* station = Find(stations, target);
        // A target that was not heard is taken for a computer name; its login stays empty.
        recipients << (station != nullptr ? heard(*station) : TRecipient{target, {}, target});
    }
    // Only --all can arrive here without recipients: named targets and department members were
    // found not to be empty above, and each of them gives one entry, absent or not.
    if (recipients.isEmpty()) {
        C.Err << QCoreApplication::translate("quillonctl", "Niemand ist angemeldet.") << Qt::endl;
        return ExitNotDone;
    }

    // Each recipient gets a message of its own; at most 32 are in flight at a time.
    TSystemClock clock;
    const QString name = AOptions.Name.isEmpty() ? C.LoginName : AOptions.Name;
    const quint32 tick = clock.Tick();
    const int absent = static_cast<int>(
        std::count_if(recipients.cbegin(), recipients.cend(),
                      [](const TRecipient& ARecipient) { return ARecipient.Absent; }));
    // Absent members need no sender. Of 40 recipients with 5 absent, 35 remain, so 32 slots are
    // opened and three recipients wait for a free one. If everyone is absent this is 0.
    const int parallel = qMin(32, static_cast<int>(recipients.size()) - absent);
    QList<TMessageSender*> senders;
    // For each slot the index of the recipient it is working on, or -1 while it is idle.
    QList<int> working(parallel, -1);
    // All ids come from one tick plus the recipient's index, so messages built within the same
    // millisecond still start from different numbers.
    QList<QString> ids;
    for (int i = 0; i < recipients.size(); ++i)
        ids << Protocol::MsgIdFromTick(tick + static_cast<quint32>(i));
    // Which sender a receipt belongs to is not decided here: each busy one is offered its PC, id
    // and seal. Idle slots are passed over, since their last message is already settled. The
    // connection stands before the first message leaves, so an early receipt finds its way too.
    QObject::connect(&endpoint, &TUdpEndpoint::DatagramReceived, [&](const TDatagram& AIn) {
        if (const auto receipt = Protocol::ParseReceipt(QString::fromUtf8(AIn.Data)))
            for (int slot = 0; slot < senders.size(); ++slot)
                if (working.at(slot) >= 0)
                    senders.at(slot)->Receipt(receipt->AckPC, receipt->AckID, receipt->Seal);
    });
    QEventLoop loop;
    // next is the first recipient not yet handed out, shared by all slots, and done counts the
    // finished sendings. Absent recipients do not enter done, so the end is reached at
    // recipients.size() - absent.
    int next = 0;
    int done = 0;
    // Gives a slot the next recipient who is present; when none is left the slot simply stays
    // idle.
    std::function<void(int)> startOn = [&](int ASlot) {
        while (next < recipients.size() && recipients.at(next).Absent)
            ++next;
        if (next >= recipients.size())
            return;
        const int index = next++;
        // Entered before Start: the handler of Finished looks the index up here and would find -1
        // if the sender finished while still inside Start.
        working[ASlot] = index;
        const TRecipient& r = recipients.at(index);
        senders.at(ASlot)->Start(
            {r.PC, r.Login, ids.at(index),
             Protocol::BuildMessage({C.LoginName, name, C.PCName, text, ids.at(index)}), r.Copies});
    };
    for (int slot = 0; slot < parallel; ++slot) {
        // The loop is the senders' parent and deletes them. It is declared after the endpoint, the
        // resolver and the clock, so it goes first and the senders do not outlive what they were
        // given.
        auto* sender = new TMessageSender(endpoint, resolver, clock, C.Ports.Text, &loop);
        senders << sender;
        QObject::connect(sender, &TMessageSender::Finished, &loop, [&, slot](bool ADelivered) {
            // The index is taken before the slot is marked idle, since the result has to be filed
            // under it. The round trip is read now because the same sender is used again for the
            // next recipient.
            const int index = working.at(slot);
            working[slot] = -1;
            recipients[index].Delivered = ADelivered;
            recipients[index].RoundTrip = senders.at(slot)->LastRoundTripMs();
            // The next start is queued, not called, so that the sender has left its own signal
            // before it is started again. With 35 to send on 32 slots, the first three to finish
            // take the remaining three, the others go idle, and the loop ends when done reaches
            // 35.
            if (++done == recipients.size() - absent)
                loop.quit();
            else
                QMetaObject::invokeMethod(
                    &loop, [&startOn, slot] { startOn(slot); }, Qt::QueuedConnection);
        });
    }
    // Queued so that the first starts happen inside exec(). A quit() before exec() has no effect:
    // if all senders finished at once, the loop would then wait without end.
    QMetaObject::invokeMethod(
        &loop,
        [&] {
            for (int slot = 0; slot < parallel; ++slot)
                startOn(slot);
        },
        Qt::QueuedConnection);
    // Without a sender nothing would ever call quit().
    if (parallel > 0)
        loop.exec();

    // One decimal place and a comma, as German writes it: 2500 ms would read "2,5".
    const QString wait = QString::number(TMessageSender::ReceiptTimeoutMs / 1000.0, 'f', 1)
                             .replace(QLatin1Char('.'), QLatin1Char(','));
    int delivered = 0;
    // The report follows the order of the recipients, not the order in which they finished.
    // Deliveries go to the output stream and failures to the error stream, so that a script can
    // separate them.
    for (const TRecipient& r : std::as_const(recipients)) {
        if (r.Absent) {
            C.Err << QCoreApplication::translate("quillonctl",
                                                 "Nicht zugestellt: %1 ist nicht angemeldet.")
                         .arg(r.Shown)
                  << Qt::endl;
        } else if (r.Delivered) {
            ++delivered;
            C.Out << QCoreApplication::translate("quillonctl", "Zugestellt an %1 nach %2 ms.")
                         .arg(r.Shown)
                         .arg(r.RoundTrip)
                  << Qt::endl;
        } else {
            C.Err << QCoreApplication::translate(
                         "quillonctl",
                         "Nicht zugestellt: %1 hat den Empfang nicht innerhalb von %2 Sekunden "
                         "bestätigt.")
                         .arg(r.Shown, wait)
                  << Qt::endl;
        }
    }
    // A sum is printed for more than one recipient, and absent ones are named apart from unreached
    // ones. With 10 recipients, 2 absent and 7 delivered, 10 - 7 - 2 = 1 was not reached.
    if (recipients.size() > 1 && absent == 0)
        C.Out << QCoreApplication::translate("quillonctl",
                                             "An %1 von %2 zugestellt; %3 nicht erreicht.")
                     .arg(delivered)
                     .arg(recipients.size())
                     .arg(recipients.size() - delivered)
              << Qt::endl;
    else if (recipients.size() > 1)
        C.Out << QCoreApplication::translate(
                     "quillonctl",
                     "An %1 von %2 zugestellt; %3 nicht angemeldet, %4 nicht erreicht.")
                     .arg(delivered)
                     .arg(recipients.size())
                     .arg(absent)
                     .arg(recipients.size() - delivered - absent)
              << Qt::endl;
    // Absent members count as not delivered: 8 of 10 with 2 absent still gives ExitNotDone.
    return delivered == recipients.size() ? ExitDone : ExitNotDone;
}

// The administrator's private key from AFileName: the seed in Base64 on its first line, in a
// file that nobody but its owner may read.
std::optional<Crypto::Signing::TKeyPair> ReadKey(const QString& AFileName, QString& AError)
{
    // The file is opened once and then judged through its descriptor, so type, permissions and
    // contents belong to the same file even if the name is given to another one meanwhile.
    // Directories and devices are refused as not regular.
    struct stat info {};
    const int fd = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        AError =
            QCoreApplication::translate("quillonctl", "Die Schlüsseldatei %1 ist nicht lesbar.")
                .arg(AFileName);
        return std::nullopt;
    }
    QFile file;
    // From a successful open on, the QFile owns the descriptor and closes it on each return below.
    // If the open fails, it still has to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        AError =
            QCoreApplication::translate("quillonctl", "Die Schlüsseldatei %1 ist nicht lesbar.")
                .arg(AFileName);
        return std::nullopt;
    }
    // The mask covers all bits of group and others, writing and executing included: 0600 & 077 is
    // 0 and passes, 0640 & 077 is 040 and is refused. The contents are not read before this test.
    if ((info.st_mode & 077) != 0) {
        AError =
            QCoreApplication::translate(
                "quillonctl", "Die Schlüsseldatei %1 ist für andere lesbar; wer sie lesen kann, "
                              "kann Befehle signieren. \"chmod 600 %1\" und den Schlüssel "
                              "erneuern (quillonctl keygen).")
                .arg(AFileName);
        return std::nullopt;
    }
    // A seed of 32 bytes takes 44 Base64 characters, so 200 leaves ample room and still bounds
    // what is read from a wrong file. The line end falls to FromBase64's trimming, and a longer
    // line fails its size check.
    const auto seed =
        Crypto::FromBase64(QString::fromLatin1(file.readLine(200)), Crypto::Signing::SeedSize);
    const auto key = seed ? Crypto::Signing::FromSeed(*seed) : std::nullopt;
    if (!key)
        AError = QCoreApplication::translate(
                     "quillonctl", "%1 enthält keinen privaten Schlüssel von quillonctl keygen.")
                     .arg(AFileName);
    return key;
}

// keygen --key-file FILE: a new key pair; the private key into FILE (made new, readable by its
// owner alone), the public key for the workstations on the standard output.
int KeyGen(TContext& C, const TOptions& AOptions)
{
    // The command itself is the one word allowed. A file name typed without --key-file is thus
    // refused instead of ignored.
    if (AOptions.KeyFile.isEmpty() || AOptions.Words.size() > 1) {
        C.Err << QCoreApplication::translate(
                     "quillonctl", "keygen braucht --key-file DATEI für den privaten Schlüssel.")
              << Qt::endl;
        return ExitUsage;
    }
    const Crypto::Signing::TKeyPair key = Crypto::Signing::Generate();
    // O_CREAT with O_EXCL creates the file or fails if the name exists, in a single step, so an
    // existing key cannot be lost. The mode is given at creation, which leaves no moment where
    // others could open the file.
    const int fd = ::open(QFile::encodeName(AOptions.KeyFile).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        C.Err << (errno == EEXIST
                      ? QCoreApplication::translate(
                            "quillonctl", "%1 gibt es schon; ein Schlüssel wird nie überschrieben.")
                      : QCoreApplication::translate("quillonctl", "%1 kann nicht angelegt werden."))
                     .arg(AOptions.KeyFile)
              << Qt::endl;
        return ExitNotDone;
    }
    const QByteArray line = key.Seed.toBase64() + '\n';
    // The chain stops at the first failure. The umask may have taken bits from the mode given to
    // open, and fchmod sets exactly 0600. A short write counts as a failure, and fsync puts the
    // line on the disk before the matching public key is handed out.
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, line.constData(), static_cast<size_t>(line.size())) ==
                             static_cast<ssize_t>(line.size()) &&
                         ::fsync(fd) == 0;
    // close stands first in the condition, so that it runs whether or not the writing went well;
    // its own failure counts too. The incomplete file is removed, because O_EXCL would otherwise
    // refuse the same name at the next try.
    if (::close(fd) != 0 || !written) {
        ::unlink(QFile::encodeName(AOptions.KeyFile).constData());
        C.Err << QCoreApplication::translate("quillonctl", "%1 konnte nicht geschrieben werden.")
                     .arg(AOptions.KeyFile)
              << Qt::endl;
        return ExitNotDone;
    }
    C.Out << QCoreApplication::translate(
                 "quillonctl",
                 "Der private Schlüssel steht in %1 (nur für seinen Besitzer lesbar). "
                 "In die Einstellungen des Systems jeder Arbeitsstation "
                 "(/etc/xdg/Quillon/Quillon.conf, Abschnitt [General]) gehört:")
                 .arg(AOptions.KeyFile)
          << Qt::endl
          << QStringLiteral("Befehlspruefschluessel=") << Crypto::ToBase64(key.PublicKey)
          << Qt::endl;
    return ExitDone;
}

// Target, word and key are checked before the network is touched, as finding a computer can take
// the whole listening time. Since no answer is awaited, ExitDone says that the datagram was sent,
// not that a workstation obeyed.
int Command(TContext& C, const TOptions& AOptions)
{
    // command (PC | ADDRESS | --broadcast) WORD [ARG]
    QStringList words = AOptions.Words.mid(1);
    QString target;
    if (!AOptions.Broadcast) {
        if (words.isEmpty()) {
            C.Err << QCoreApplication::translate(
                         "quillonctl", "command braucht ein Ziel: PC, Adresse oder --broadcast.")
                  << Qt::endl;
            return ExitUsage;
        }
        target = words.takeFirst();
    }
    // value(0) gives an empty string when no word is left, which ends in the branch for unknown
    // commands.
    const QString word = words.value(0);
    QString cmd;
    QString arg;
    if (word == QLatin1String("kick") || word == QLatin1String("loaduser") ||
        word == QLatin1String("ruhezustand")) {
        cmd = word;
    } else if (word == QLatin1String("update")) {
        cmd = word;
        arg = words.value(1);
        // What the workstation and its restart helper take as they stand: 1 to 99 seconds,
        // digits only (the helper reads two digits: "120" would be 12 s, "0" and " 30" nothing).
        static const QRegularExpression delay(QStringLiteral("^[1-9][0-9]?$"));
        if (!delay.match(arg).hasMatch()) {
            C.Err << QCoreApplication::translate(
                         "quillonctl", "update braucht die Wartezeit in Sekunden, 1 bis 99.")
                  << Qt::endl;
            return ExitUsage;
        }
    } else if (word == QLatin1String("autostart") &&
               (words.value(1) == QLatin1String("on") || words.value(1) == QLatin1String("off"))) {
        // What is sent differs from what is typed: "autostart on" goes out as "autostartein", a
        // single word without an argument.
        cmd = words.value(1) == QLatin1String("on") ? QStringLiteral("autostartein")
                                                    : QStringLiteral("autostartaus");
    } else {
        C.Err << QCoreApplication::translate(
                     "quillonctl", "Unbekannter Befehl. Möglich: kick, update SEKUNDEN, loaduser, "
                                   "autostart on|off, ruhezustand.")
              << Qt::endl;
        return ExitUsage;
    }

    // Whether key holds a value decides below between a signed and a plain datagram. If a key file
    // was named but cannot be used, the command ends here; it does not go out unsigned instead.
    std::optional<Crypto::Signing::TKeyPair> key;
    if (!AOptions.KeyFile.isEmpty()) {
        QString error;
        key = ReadKey(AOptions.KeyFile, error);
        if (!key) {
            C.Err << error << Qt::endl;
            return ExitUsage;
        }
    }
    // A signed command names the one workstation it is for, so that it cannot be played to
    // another; an address names none.
    QString signedFor = CommandSignature::Everyone;
    if (key && !AOptions.Broadcast) {
        if (const QHostAddress address(target); !address.isNull()) {
            C.Err << QCoreApplication::translate(
                         "quillonctl", "Ein signierter Befehl braucht den Namen der Arbeitsstation "
                                       "(oder --broadcast für alle), keine Adresse.")
                  << Qt::endl;
            return ExitUsage;
        }
        // The name as typed, for the time being; if the workstation is heard below, its own PC
        // name replaces it.
        signedFor = target;
    }

    QList<QHostAddress> addresses;
    if (AOptions.Broadcast) {
        // A machine with several networks gets one address for each, and the same datagram goes to
        // all of them.
        for (const TBroadcastRec& own : C.Broadcasts())
            addresses << QHostAddress(own.BroadcastIP);
        if (addresses.isEmpty()) {
            C.Err << QCoreApplication::translate(
                         "quillonctl", "Diese Arbeitsstation hat kein Netz mit Broadcast-Adresse.")
                  << Qt::endl;
            return ExitNotDone;
        }
    } else if (const QHostAddress address(target);
               !address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol) {
        // An address needs neither listening nor the resolver. Only unsigned commands come this
        // way, because a key together with an address was refused above.
        addresses << address;
    } else {
        // A computer name: from its presence, else from the resolver.
        bool bound = false;
        const QList<TStation> stations =
            ListenPresence(C, AOptions.Seconds * 1000, bound, [&](const QList<TStation>& AHeard) {
                return Find(AHeard, target) != nullptr;
            });
        TNameResolver resolver;
        QString login;
        // The target may have been a login, but the signature is to name a PC: with anna heard at
        // PC7, signedFor changes from "anna" to "PC7". If nobody was heard, login stays empty and
        // the resolver is asked for the name as typed.
        if (const TStation* station = Find(stations, target)) {
            resolver.Remember(station->PC, station->Login, station->Address);
            login = station->Login;
            signedFor = station->PC;
        }
        QEventLoop loop;
        QHostAddress found;
        // The zero timer puts quit() off until the loop is running. Should the callback come while
        // Resolve is still at work, a direct quit() would be lost and exec() would not return. A
        // null address means that nothing was found.
        resolver.Resolve(target, login, [&](const QHostAddress& AAddress) {
            found = AAddress;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        });
        loop.exec();
        if (found.isNull()) {
            C.Err << QCoreApplication::translate(
                         "quillonctl", "%1 ist weder zu hören noch im Namensdienst bekannt.")
                         .arg(target)
                  << Qt::endl;
            return ExitNotDone;
        }
        addresses << found;
    }

    // Built after the search, so that the seconds spent listening do not age the signed time.
    // There is one datagram for all addresses, hence one time and one nonce per call.
    const QString datagram =
        key ? CommandSignature::Sign(cmd, arg, signedFor, *key, QDateTime::currentMSecsSinceEpoch(),
                                     CommandSignature::NewNonce())
            : Protocol::BuildCommand(cmd, arg);
    TUdpEndpoint endpoint(QStringLiteral("quillonctl"));
    // With port 0 the system picks a free one; no fixed port is needed, as no reply is read here.
    endpoint.Configure(QHostAddress(QHostAddress::AnyIPv4), 0, true, false);
    if (!endpoint.Open()) {
        C.Err << QCoreApplication::translate("quillonctl",
                                             "Es konnte kein UDP-Socket geöffnet werden.")
              << Qt::endl;
        return ExitNotDone;
    }
    int sent = 0;
    QStringList to;
    // One network that refuses the datagram does not stop the others. The report names just the
    // addresses where sending worked, and the command fails only if none did.
    for (const QHostAddress& address : addresses) {
        if (endpoint.SendTo(address, C.Ports.Befehl, datagram)) {
            ++sent;
            to << address.toString();
        }
    }
    if (sent == 0) {
        C.Err << QCoreApplication::translate("quillonctl",
                                             "Der Befehl konnte nicht gesendet werden.")
              << Qt::endl;
        return ExitNotDone;
    }
    C.Out
        << QCoreApplication::translate(
               "quillonctl", "Befehl \"%1\" an %2 gesendet, %3. Befehle werden nicht beantwortet.")
               .arg(
                   arg.isEmpty() ? cmd : cmd + QLatin1Char(' ') + arg,
                   to.join(QStringLiteral(", ")),
                   key ? QCoreApplication::translate("quillonctl", "signiert für %1").arg(signedFor)
                       : QStringLiteral("ohne Signatur"))
        << Qt::endl;
    return ExitDone;
}

} // namespace

// The names and paths are worked out once, here, while standard input and the network lists are
// functions that look at the moment they are called. A QTextStream cannot be copied, so both
// streams have to outlive the context.
TContext SystemContext(QTextStream& AOut, QTextStream& AErr)
{
    const TProcessValues values = ComputeProcessValues();
    return TContext{AOut,
                    AErr,
                    [] {
                        // Runs just when Send has no text in its words; no other command here
                        // touches standard input. It reads up to the end of the input, and if that
                        // cannot be opened the empty result leads to Send's message about an empty
                        // text.
                        QFile in;
                        if (!in.open(stdin, QIODevice::ReadOnly))
                            return QString();
                        return QString::fromUtf8(in.readAll());
                    },
                    TPorts{},
                    [] {
                        TBroadcastList list;
                        GetBroadcastList(false, list);
                        return list;
                    },
                    [] {
                        TNetworkInterfaceList list;
                        GetNetworkInterfaces(list);
                        return list;
                    },
                    values.ConfigDir,
                    values.LoginName,
                    values.PCName,
                    values.UserFileName};
}

QString HelpText()
{
    return QuillonCtlHelp(TLanguageTexts::Applied());
}

// Blocks in an event loop of its own until AMs have passed or ADone is content. ABound tells
// silence from failure, as both give an empty list: it is false when the port could not be opened,
// and then the call returns without waiting.
QList<TStation> ListenPresence(const TContext& AContext, int AMs, bool& ABound,
                               const std::function<bool(const QList<TStation>&)>& ADone)
{
    TUdpEndpoint endpoint(QStringLiteral("quillonctl-liste"));
    // Shared: a Quillon on this workstation keeps hearing presence as well.
    endpoint.Configure(QHostAddress(QHostAddress::AnyIPv4), AContext.Ports.Liste, false, true);
    ABound = endpoint.Open();
    if (!ABound)
        return {};
    // By PC and login, and the address: two computers of one name are two stations.
    QMap<QString, TStation> heard;
    // Sorted by name, with the comparison the user list uses. It is made anew for each question to
    // ADone and for the result.
    auto list = [&heard] {
        QList<TStation> result = heard.values();
        std::sort(result.begin(), result.end(), [](const TStation& A, const TStation& B) {
            return TUserListe::CompareNames(A.Name, B.Name) < 0;
        });
        return result;
    };
    QEventLoop loop;
    QObject::connect(&endpoint, &TUdpEndpoint::DatagramReceived, [&](const TDatagram& AIn) {
        const QString text = QString::fromUtf8(AIn.Data);
        if (!text.startsWith(QLatin1String("QL1|")))
            return;
        bool online = false;
        const TUserListeRec user = TUserListe::ParsePresence(
            text, TimeOfDay(DateTimeFromQt(QDateTime::currentDateTime())), online);
        // Without a PC name there is nothing to key the station by or to address it with, so the
        // entry is dropped.
        if (user.PC.isEmpty())
            return;
        // Lower case, so that a change in spelling does not make a second station. The separator
        // is a control character, which keeps the parts apart: PC "ab" with login "c" and PC "a"
        // with login "bc" get different keys.
        const QString key = user.PC.toLower() + QChar(u'\x1f') + user.UserName.toLower() +
                            QChar(u'\x1f') + AIn.Peer.toString();
        // Whoever signs off while the listening goes on is missing from the result. ADone is not
        // asked here.
        if (!online) {
            heard.remove(key);
            return;
        }
        // A repeated presence replaces the earlier entry, so status and key are those heard last.
        heard.insert(
            key, TStation{user.Name, user.UserName, user.PC, user.StatusNr,
                          FormatTime(user.Onlinezeit), AIn.Peer,
                          Protocol::PresenceAbilities(text).contains(Protocol::AbilityDropsCopies),
                          Protocol::PresenceKey(text)});
        if (ADone && ADone(list()))
            loop.quit();
    });
    // The upper limit on the waiting; it also ends the loop when nobody is heard or ADone is
    // empty.
    QTimer::singleShot(AMs, &loop, &QEventLoop::quit);
    loop.exec();
    return list();
}

// The order of the checks decides what wins: a faulty option comes before help, and help before
// version, so "--help --version" prints the help. The handlers are reached only when all of these
// are settled.
int Run(TContext& AContext, const QStringList& AArguments)
{
    // A valid --ports is written into AContext itself, so each handler below finds the changed
    // ports there.
    TOptions options = Parse(AArguments, AContext.Ports);
    if (!options.Error.isEmpty()) {
        AContext.Err << options.Error << Qt::endl << HelpText();
        return ExitUsage;
    }
    if (options.Help) {
        // Asked for beside a command, the help is no success of that command: a script that
        // meant "-h" as the text learns that nothing was sent.
        if (!options.Words.isEmpty()) {
            AContext.Err << QCoreApplication::translate(
                                "quillonctl", "Nichts ausgeführt: -h und --help zeigen nur die "
                                              "Hilfe. Ein Text, der mit \"-\" beginnt, steht nach "
                                              "\"--\".")
                         << Qt::endl
                         << HelpText();
            return ExitUsage;
        }
        AContext.Out << HelpText();
        return ExitDone;
    }
    // As GNU programs do: the version, and nothing else, whatever else stands beside it.
    if (options.Version) {
        AContext.Out << VersionText(QStringLiteral("quillonctl"));
        return ExitDone;
    }
    const QString command = options.Words.value(0);
    // --all belongs to send: a command to every workstation is --broadcast.
    if ((options.All || !options.Department.isEmpty()) && command != QLatin1String("send")) {
        AContext.Err << QCoreApplication::translate("quillonctl",
                                                    "--all und --department gelten nur für send.")
                     << Qt::endl
                     << HelpText();
        return ExitUsage;
    }
    if (command == QLatin1String("who"))
        return Who(AContext, options);
    if (command == QLatin1String("send"))
        return Send(AContext, options);
    if (command == QLatin1String("command"))
        return Command(AContext, options);
    if (command == QLatin1String("keygen"))
        return KeyGen(AContext, options);
    // A missing second word is passed on as an empty string.
    if (command == QLatin1String("doctor"))
        return Doctor(AContext, options.Words.value(1), options.Seconds);
    AContext.Err
        << (command.isEmpty()
                ? QCoreApplication::translate("quillonctl", "Es fehlt ein Befehl.")
                : QCoreApplication::translate("quillonctl", "Unbekannter Befehl %1.").arg(command))
        << Qt::endl
        << HelpText();
    return ExitUsage;
}

} // namespace Ctl
