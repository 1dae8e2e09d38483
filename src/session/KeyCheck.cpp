/*
 * Builds the text for comparing key fingerprints and accepts a correspondent's changed key.
 * Describe reads the keyring and sets CanAccept where the announced key differs from the pinned
 * one; Accept changes the pin, saves the keyring and writes a trace. Both look the correspondent
 * up by PC and login. An announced key that is present but empty means that the correspondent
 * announces having none, which differs from no announcement.
 */
#include "KeyCheck.h"

#include "Sealing.h"
#include <QCoreApplication>

namespace {
// The login stands in for an empty name. One arg call fills the three places together, so a "%2"
// inside a name is not replaced by a later value.
QString Shown(const TUserListeRec& AUser)
{
    return QCoreApplication::translate("TKeyCheck", "%1 (%2 auf %3)")
        .arg(AUser.Name.isEmpty() ? AUser.UserName : AUser.Name, AUser.UserName, AUser.PC);
}
} // namespace

TKeyCheck::TKeyCheck(TSealing& ASealing)
    : FSealing(ASealing)
{
}

TKeyCheck::TView TKeyCheck::Describe(const TUserListeRec& AUser) const
{
    TView view;
    QStringList lines;
    lines << (FSealing.HasKey()
                  ? QCoreApplication::translate("TKeyCheck", "Ihr Fingerabdruck: %1.")
                        .arg(FSealing.OwnFingerprint())
                  : QCoreApplication::translate(
                        "TKeyCheck", "Sie haben keinen Schlüssel; Ihre Nachrichten gehen "
                                     "unverschlüsselt."));
    if (AUser.PC.isEmpty()) {
        lines << QCoreApplication::translate(
            "TKeyCheck", "Für den Fingerabdruck eines Gesprächspartners zuerst dessen "
                         "Unterhaltung öffnen oder ihn in der Liste wählen.");
        view.Text = lines.join(QLatin1Char('\n'));
        return view;
    }
    const TKeyring& keys = FSealing.Keyring();
    const auto pinned = keys.Pinned(AUser.PC, AUser.UserName);
    const auto announced = keys.Announced(AUser.PC, AUser.UserName);
    const QString who = Shown(AUser);
    // A pinned key is named whatever is announced now; the text about having no key needs both a
    // missing pin and a missing or empty announcement.
    if (pinned)
        lines << QCoreApplication::translate("TKeyCheck", "%1, bestätigter Schlüssel: %2.")
                     .arg(who, TSealing::FingerprintOf(*pinned));
    else if (!announced || announced->isEmpty())
        lines << QCoreApplication::translate("TKeyCheck",
                                             "%1 hat keinen Schlüssel; Nachrichten an ihn gehen "
                                             "unverschlüsselt.")
                     .arg(who);
    // With A pinned, announcing B or an empty key sets CanAccept; announcing A, or nothing at all,
    // does not. A first key without a pin is shown below but not offered for acceptance.
    if (announced && pinned && *announced != *pinned) {
        view.CanAccept = true;
        lines << (announced->isEmpty()
                      ? QCoreApplication::translate(
                            "TKeyCheck", "Achtung: %1 meldet sich jetzt ohne Schlüssel. Annehmen "
                                         "heißt, ihm künftig unverschlüsselt zu schreiben.")
                            .arg(who)
                      : QCoreApplication::translate(
                            "TKeyCheck", "Achtung: %1 meldet sich jetzt mit einem anderen "
                                         "Schlüssel: %2. Vergleichen Sie ihn mit %1, etwa am "
                                         "Telefon, bevor Sie ihn annehmen.")
                            .arg(who, TSealing::FingerprintOf(*announced)));
    } else if (!pinned && announced && !announced->isEmpty()) {
        lines << QCoreApplication::translate("TKeyCheck", "%1, Schlüssel: %2.")
                     .arg(who, TSealing::FingerprintOf(*announced));
    }
    // The advice on comparing needs a fingerprint of the correspondent in the lines above it.
    if (pinned || (announced && !announced->isEmpty()))
        lines << QCoreApplication::translate(
            "TKeyCheck", "Stimmen die Fingerabdrücke mit denen überein, die Ihr "
                         "Gesprächspartner Ihnen vorliest, ist die Verbindung sicher.");
    view.Text = lines.join(QLatin1Char('\n'));
    return view;
}

bool TKeyCheck::Accept(const TUserListeRec& AUser)
{
    TKeyring& keys = FSealing.Keyring();
    // Read before Accept changes the pin, so that the trace can name the earlier key beside the
    // new one.
    const QString before = keys.Pinned(AUser.PC, AUser.UserName).value_or(QString());
    // When the keyring accepts nothing, nothing is saved or traced either.
    if (!keys.Accept(AUser.PC, AUser.UserName))
        return false;
    keys.SaveIfChanged();
    const QString now = keys.Pinned(AUser.PC, AUser.UserName).value_or(QString());
    FSealing.Trace(
        false, QStringLiteral("Schlüssel von %1 auf %2 vom Benutzer angenommen: "
                              "bisher %3, jetzt %4")
                   .arg(AUser.UserName, AUser.PC, TSealing::FingerprintOf(before),
                        now.isEmpty() ? QStringLiteral("keiner") : TSealing::FingerprintOf(now)));
    return true;
}
