/*
 * Turns the command line into switches and file arguments. CommandLineText trims the process's
 * arguments and joins them with "|", ProcessArguments splits that text again, and TParamClass
 * parses either the result or a list given to it. Reading the process's own arguments needs the
 * QCoreApplication object to exist already.
 */
#include "Parameter.h"

#include "Fields.h"
#include "TextUtils.h"

#include <QCoreApplication>

QString CommandLineText(const std::optional<QString>& AText)
{
    if (AText)
        return *AText;
    QStringList parts;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString arg = TrimBlanksAndControls(args.at(i));
        if (!arg.isEmpty())
            parts << arg;
    }
    return parts.join(QLatin1Char('|'));
}

QStringList WithSlashSwitches(const QStringList& AArguments, const QStringList& ASwitches)
{
    QStringList arguments;
    for (const QString& argument : AArguments) {
        // With "silent" in ASwitches, "--SILENT" becomes "/SILENT", its case kept; an unlisted
        // "--other" and a bare "--" pass unchanged.
        const QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(2) : QString();
        arguments << (!name.isEmpty() && ASwitches.contains(name, Qt::CaseInsensitive)
                          ? QLatin1Char('/') + name
                          : argument);
    }
    return arguments;
}

TParamClass::TParamClass(const std::optional<QStringList>& AParameters,
                         const QSet<QChar>& AParameterzeichen, bool AParameterInGbS)
    : FParameterzeichen(AParameterzeichen)
    , FParameterInGbS(AParameterInGbS)
{
    Parse(AParameters ? *AParameters : ProcessArguments());
}

QStringList ProcessArguments()
{
    const QString text = CommandLineText();
    QStringList args;
    const int count = FieldCount(text, QLatin1Char('|'));
    for (int i = 1; i <= count; ++i)
        args << ExtractField(text, i, QLatin1Char('|'));
    return args;
}

void TParamClass::Parse(const QStringList& AArguments)
{
    for (const QString& argument : AArguments) {
        // Each argument starts as a file and turns into switches at its first switch character,
        // for the rest of that argument. With "/" as switch character, "a.txt/s/q" gives the file
        // "a.txt" and the switches "/s" and "/q".
        bool switchMode = false;
        QString token;
        auto finish = [&] {
            const QString t = TrimBlanksAndControls(token);
            token.clear();
            if (t.isEmpty())
                return;
            if (!switchMode) {
                FDateien << t;
                return;
            }
            QString s = t;
            if (FParameterInGbS && s.size() > 1)
                s[1] = s.at(1).toUpper();
            FParameter << s;
        };
        for (const QChar c : argument) {
            if (FParameterzeichen.contains(c)) {
                finish();
                switchMode = true;
            }
            token += c;
        }
        finish();
    }
}

QString TParamClass::GetDateien(int AIndex) const
{
    return AIndex >= 1 && AIndex <= DateienCount() ? FDateien.at(AIndex - 1) : QString();
}

QString TParamClass::GetParameter(int AIndex) const
{
    return AIndex >= 1 && AIndex <= ParameterCount() ? FParameter.at(AIndex - 1) : QString();
}

bool TParamClass::HasParameter(const QString& ASwitch) const
{
    return FParameter.contains(ASwitch, Qt::CaseInsensitive);
}
