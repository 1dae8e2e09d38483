#pragma once

#include "Settings.h"

#include <QColor>
#include <QFont>

class QEvent;
class QObject;
class QTableWidget;
class QWidget;

// A stored colour 0x00BBGGRR as a colour; a system colour 0xFF0000xx becomes ASystem.
QColor WindowsColor(quint32 AValue, const QColor& ASystem);
// The stored view font as a font (its colour is applied separately).
QFont StoredFontToQFont(const TStoredFont& AFont);
// The look of the views: font, text colour and background of one control.
void ApplyViewLook(QWidget* AWidget, const QFont& AFont, const QColor& AText, const QColor& ABack);
// Moves ADialog so that it is centred over AOwner (the application's main window when AOwner
// is none).
void CenterOverOwner(QWidget* ADialog, QWidget* AOwner);

// Pieces the dialogs share.

// A one-column list in report style: header caption, grid lines, whole-row selection, no
// editing, the column as wide as the list; its accessible name is the caption.
QTableWidget* MakeReportList(QWidget* AParent, const QString& ACaption, const char* AName,
                             Qt::Alignment AHeaderAlignment);
// The selected line of such a list, or -1.
int SelectedRow(const QTableWidget* AList);
// The first pixel below and right of a control.
int Bottom(const QWidget* AWidget);
int Right(const QWidget* AWidget);
// Whether a focus-in only returns the focus to the control that had it before the window went
// to the back: that control was announced already and is not announced again. ALast follows
// the focus.
bool IsReturningFocus(const QEvent* AFocusIn, const QObject* AWatched, const QObject*& ALast);
// A yes-or-no question with the buttons "&Ja" and "&Nein" (Enter takes ADefaultYes); true for
// yes.
bool AskYesNo(QWidget* AParent, const QString& ATitle, const QString& AQuestion, bool ADefaultYes);
