#include "StatusBarText.h"

QString GermanShortcutText(const QKeySequence& AKey)
{
    if (AKey.isEmpty())
        return {};
    const QKeyCombination combination = AKey[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QString text;
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Umsch+");
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Strg+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    const Qt::Key key = combination.key();
    switch (key) {
    case Qt::Key_PageUp:
        return text + QStringLiteral("BildAuf");
    case Qt::Key_PageDown:
        return text + QStringLiteral("BildAb");
    case Qt::Key_Delete:
        return text + QStringLiteral("Entf");
    case Qt::Key_Escape:
        return text + QStringLiteral("Esc");
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return text + QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return text + QKeySequence(key).toString(QKeySequence::PortableText);
}

QString KeyHintText(const TKeyHintState& AState)
{
    QString text;
    if (AState.NaechsteEnabled)
        text += GermanShortcutText(AState.Naechste) + QStringLiteral("=Nächste; ");
    else if (AState.VorherigeEnabled)
        text += GermanShortcutText(AState.Vorherige) + QStringLiteral("=Vorherige; ");
    if (AState.GelesenEnabled)
        text += GermanShortcutText(AState.Gelesen) + QStringLiteral("=Gelesen; ");
    else if (AState.SendenEnabled)
        text += GermanShortcutText(AState.Senden) + QStringLiteral("=Senden; ");
    else
        text += GermanShortcutText(AState.Optionen) + QStringLiteral("=Optionen; ");
    text += GermanShortcutText(AState.Minimieren) + QStringLiteral("=Minimieren; ");
    text.chop(2);
    return text;
}
