#pragma once

#include "Settings.h"

#include <QColor>
#include <QFont>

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
