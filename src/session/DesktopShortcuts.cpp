/*
 * Offers once-confirmed desktop-wide key combinations that start the program with an argument.
 * SetUp is the path through it: Offered decides whether there is anything to ask, the caller's
 * function puts the question, and Install's result picks the closing text. The command object is
 * made on the first need and kept for the installation.
 */
#include "DesktopShortcuts.h"

#include <QCoreApplication>

TDesktopShortcutOffer::TDesktopShortcutOffer(
    std::function<std::unique_ptr<TDesktopShortcutCommands>()> AMakeCommands, QString AProgram)
    : FMakeCommands(std::move(AMakeCommands))
    , FProgram(std::move(AProgram))
{
}

TDesktopShortcutOffer::~TDesktopShortcutOffer() = default;

bool TDesktopShortcutOffer::Offered()
{
    // Tested ahead of the remembered answer, so setting the flag withdraws an offer that was
    // already found available.
    if (FDesktopKeysS || !FMakeCommands)
        return false;
    // The desktop is asked once and the answer kept, a negative one too. A factory that returns
    // null counts as not available.
    if (!FAvailable) {
        FCommands = FMakeCommands();
        FAvailable = FCommands && FCommands->Available();
    }
    return *FAvailable;
}

std::optional<QString> TDesktopShortcutOffer::SetUp(const std::function<bool(const QString&)>& AAsk)
{
    // The order matters: the user is not asked when nothing can be offered, and a true Offered
    // guarantees that FCommands exists for Install below. An empty result means there is nothing
    // to report, whether the offer was absent or declined.
    if (!Offered() || !AAsk(Question()))
        return std::nullopt;
    return FCommands->Install(Shortcuts(FProgram)) ? Done() : Failed();
}

QList<TShortcutCommand> TDesktopShortcutOffer::Shortcuts(const QString& AProgram)
{
    // QT_TRANSLATE_NOOP merely marks the literals for the translation tools; the lookup happens
    // here at run time. Both must name the same context, or the German source text is shown
    // untranslated.
    const auto text = [](const char* ASource) {
        return QCoreApplication::translate("TDesktopShortcutOffer", ASource);
    };
    // Each entry holds an identifier, a caption, the command and its keys. Program and argument
    // are separate list elements, so a path with blanks stays whole. Question names these keys in
    // words, Page_Down as BildAb for example, so a change here needs one there.
    return {{QStringLiteral("show"),
             text(QT_TRANSLATE_NOOP("TDesktopShortcutOffer", "Quillon-Fenster zurückholen")),
             {AProgram, QStringLiteral("--show")},
             QStringLiteral("<Control><Alt>Page_Down")},
            {QStringLiteral("unread"),
             text(QT_TRANSLATE_NOOP("TDesktopShortcutOffer", "Quillon: Ungelesene ansagen")),
             {AProgram, QStringLiteral("--unread")},
             QStringLiteral("<Control><Alt>Page_Up")},
            {QStringLiteral("stop-speech"),
             text(QT_TRANSLATE_NOOP("TDesktopShortcutOffer", "Quillon: Sprachausgabe stoppen")),
             {AProgram, QStringLiteral("--stop-speech")},
             QStringLiteral("<Control><Alt>Insert")}};
}

QString TDesktopShortcutOffer::Question()
{
    return QCoreApplication::translate(
        "TDesktopShortcutOffer",
        "Quillon legt in den Tastenkürzeln der Arbeitsfläche an: Strg+Alt+BildAb holt das "
        "Fenster zurück, Strg+Alt+BildAuf sagt die ungelesenen Nachrichten an, Strg+Alt+Einfg "
        "stoppt die Sprachausgabe. In den Tastatureinstellungen lassen sie sich ändern oder "
        "entfernen. Einverstanden?");
}

QString TDesktopShortcutOffer::Done()
{
    return QCoreApplication::translate("TDesktopShortcutOffer",
                                       "Die Tastenkürzel sind eingerichtet.");
}

QString TDesktopShortcutOffer::Failed()
{
    return QCoreApplication::translate(
        "TDesktopShortcutOffer",
        "Die Arbeitsfläche hat die Tastenkürzel nicht angenommen. In ihren Tastatureinstellungen "
        "lassen sie sich von Hand anlegen, siehe „man quillon“.");
}
