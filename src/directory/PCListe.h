#pragma once

#include <QHash>

#include <QList>
#include <QString>
#include <QStringList>

// One row of the user directory: who works at which PC in which department.
struct TPCUserAbteilungListeRec {
    QString User;
    QString PC; // upper case
    QString Abteilung;

    bool operator==(const TPCUserAbteilungListeRec&) const = default;
};
using TPCUserAbteilungListeListe = QList<TPCUserAbteilungListeRec>;

// The user directory "User.txt" beside the program: login|PC|department per line.
class TPCListe {
public:
    // Loads AUserFileName at once.
    explicit TPCListe(const QString& AUserFileName);
    // Reads the file again; a missing or unreadable file keeps the rows loaded before.
    void LoadUser();
    const TPCUserAbteilungListeListe& GetPCUserAbteilungListe() const
    {
        return FPCUserAbteilungListe;
    }
    // "(department) " of the first row for APC (exact), or empty.
    QString GetAbteilungText(const QString& APC) const;
    // The department of the first row for APC (exact), or empty.
    QString Abteilung(const QString& APC) const { return FAbteilungByPC.value(APC); }
    // The first row of each PC in ADepartment (letter case ignored), in the directory's order.
    TPCUserAbteilungListeListe Members(const QString& ADepartment) const;
    // Every department named in the directory once (the first spelling of those that differ
    // only in case), in the order of the language.
    QStringList Abteilungen() const;

    // The rows of a directory text.
    static TPCUserAbteilungListeListe ParseUserText(const QString& AText);

private:
    QString FUserFileName;
    TPCUserAbteilungListeListe FPCUserAbteilungListe;
    // The department of each PC's first row: asked for every line of the online list.
    QHash<QString, QString> FAbteilungByPC;
};
