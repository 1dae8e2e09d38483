#pragma once

#include "KeyCheck.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Schlüssel prüfen": the own fingerprint and the correspondent's, in a text the screen reader
// reads when the dialog opens; "Neuen Schlüssel annehmen" (Alt+A) takes a changed key (or its
// withdrawal) deliberately.
class TKeyDialog : public QDialog {
    Q_OBJECT
public:
    TKeyDialog(TKeyCheck& ACheck, const TUserListeRec& AUser, QWidget* AParent);

Q_SIGNALS:
    // The user accepted what AUser announces now.
    void Accepted(const TUserListeRec& AUser);

private:
    void Fill();

    TKeyCheck& FCheck;
    TUserListeRec FUser;
    QPlainTextEdit* FText;
    QPushButton* FAccept;
};
