#pragma once

#include <QHash>

#include <QList>
#include <QSet>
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
    // "(department) " of the user ALogin at APC (exact), where the directory has a row for him
    // there; otherwise of the first row for APC; empty when neither names a department.
    QString GetAbteilungText(const QString& APC, const QString& ALogin = {}) const;
    // The department of the first row for APC (exact), or empty.
    QString Abteilung(const QString& APC) const { return FAbteilungByPC.value(APC); }
    // Whether the directory has a row for the user ALogin (letter case ignored) at APC (exact)
    // in ADepartment (letter case ignored): a member of a department is a person at a PC.
    bool IsMember(const QString& APC, const QString& ALogin, const QString& ADepartment) const;
    // Every row of ADepartment (letter case ignored), each person at each PC once, in the
    // directory's order: two people of one PC may belong to two departments.
    TPCUserAbteilungListeListe Members(const QString& ADepartment) const;
    // Every person of the directory, as UserKey (PC and login).
    QSet<QString> People() const;
    // Every department named in the directory once (the first spelling of those that differ
    // only in case), in the order of the language.
    QStringList Abteilungen() const;

    // The rows of a directory text.
    static TPCUserAbteilungListeListe ParseUserText(const QString& AText);

private:
    QString FUserFileName;
    TPCUserAbteilungListeListe FPCUserAbteilungListe;
    // The department of each PC's first row, and of each person (PC and login in lower case)
    // at a PC: asked for every line of the online list.
    QHash<QString, QString> FAbteilungByPC;
    QHash<QString, QString> FAbteilungByPerson;
    static QString PersonKey(const QString& APC, const QString& ALogin);
};
