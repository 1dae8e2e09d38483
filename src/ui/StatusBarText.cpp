/*
 * Turns key sequences into readable key names and joins them into the one line of hints.
 * KeyHintText picks two or three entries from the state it gets and calls ShortcutText for the key
 * of each. Neither keeps any state, and the words are translated on each call, so a new language
 * shows as soon as the line is built again.
 */
#include "StatusBarText.h"

#include <QCoreApplication>

QString ShortcutText(const QKeySequence& AKey)
{
    // An empty sequence has no first combination to read; of a longer one only the first is shown.
    if (AKey.isEmpty())
        return {};
    const QKeyCombination combination = AKey[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QString text;
    if (modifiers & Qt::ShiftModifier)
        text += QCoreApplication::translate("TStatusBar", "Umsch+");
    if (modifiers & Qt::ControlModifier)
        text += QCoreApplication::translate("TStatusBar", "Strg+");
    if (modifiers & Qt::AltModifier)
        text += QCoreApplication::translate("TStatusBar", "Alt+");
    const Qt::Key key = combination.key();
    switch (key) {
    case Qt::Key_PageUp:
        return text + QCoreApplication::translate("TStatusBar", "BildAuf");
    case Qt::Key_PageDown:
        return text + QCoreApplication::translate("TStatusBar", "BildAb");
    case Qt::Key_Delete:
        return text + QCoreApplication::translate("TStatusBar", "Entf");
    case Qt::Key_Escape:
        return text + QCoreApplication::translate("TStatusBar", "Esc");
    default:
        break;
    }
    // The function keys are numbered without gaps: Key_F5 - Key_F1 + 1 gives 5, hence "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return text + QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return text + QKeySequence(key).toString(QKeySequence::PortableText);
}

QString KeyHintText(const TKeyHintState& AState)
{
    QString text;
    if (AState.NaechsteEnabled)
        text +=
            ShortcutText(AState.Naechste) + QCoreApplication::translate("TStatusBar", "=Nächste; ");
    else if (AState.VorherigeEnabled)
        text += ShortcutText(AState.Vorherige) +
                QCoreApplication::translate("TStatusBar", "=Vorherige; ");
    if (AState.GelesenEnabled)
        text +=
            ShortcutText(AState.Gelesen) + QCoreApplication::translate("TStatusBar", "=Gelesen; ");
    else if (AState.SendenEnabled)
        text +=
            ShortcutText(AState.Senden) + QCoreApplication::translate("TStatusBar", "=Senden; ");
    else
        text += ShortcutText(AState.Optionen) +
                QCoreApplication::translate("TStatusBar", "=Optionen; ");
    text += ShortcutText(AState.Minimieren) +
            QCoreApplication::translate("TStatusBar", "=Minimieren; ");
    // Each entry ends in "; ", which the last one must lose; a translation has to keep these two
    // characters, or its own text is cut.
    text.chop(2);
    return text;
}
