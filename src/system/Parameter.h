#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The process's arguments (without the program name), each trimmed of blanks and control
// characters, empty ones dropped, joined with "|". With AText given, AText itself.
QString CommandLineText(const std::optional<QString>& AText = std::nullopt);

// The process's arguments as CommandLineText has them, one by one.
QStringList ProcessArguments();

// AArguments with the GNU long form of each of ASwitches ("--silent") written as the switch the
// program has always taken ("/silent"); everything else as it was.
QStringList WithSlashSwitches(const QStringList& AArguments, const QStringList& ASwitches);

// Splits command-line arguments into switches (words introduced by a switch character) and
// file arguments. Without explicit parameters it parses the process's own command line.
class TParamClass {
public:
    TParamClass(const std::optional<QStringList>& AParameters, const QSet<QChar>& AParameterzeichen,
                bool AParameterInGbS);

    int DateienCount() const { return static_cast<int>(FDateien.size()); }
    int ParameterCount() const { return static_cast<int>(FParameter.size()); }
    // 1-based; an index outside 1..Count gives the empty text.
    QString GetDateien(int AIndex) const;
    QString GetParameter(int AIndex) const;
    // Whether a switch equal to ASwitch (without regard to case) was given.
    bool HasParameter(const QString& ASwitch) const;

private:
    void Parse(const QStringList& AArguments);

    QStringList FDateien;
    QStringList FParameter;
    QSet<QChar> FParameterzeichen;
    bool FParameterInGbS;
};
