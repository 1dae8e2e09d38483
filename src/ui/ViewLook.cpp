#include "ViewLook.h"

#include <QApplication>
#include <QWidget>

QColor WindowsColor(quint32 AValue, const QColor& ASystem)
{
    if ((AValue & 0xFF000000u) == 0xFF000000u)
        return ASystem;
    return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

QFont StoredFontToQFont(const TStoredFont& AFont)
{
    QFont font(AFont.Name);
    font.setPointSize(qMax(1, AFont.Size));
    font.setBold(AFont.Bold);
    font.setItalic(AFont.Italic);
    font.setUnderline(AFont.Underline);
    font.setStrikeOut(AFont.StrikeOut);
    return font;
}

void ApplyViewLook(QWidget* AWidget, const QFont& AFont, const QColor& AText, const QColor& ABack)
{
    AWidget->setFont(AFont);
    QPalette p = AWidget->palette();
    p.setColor(QPalette::Base, ABack);
    p.setColor(QPalette::Window, ABack);
    p.setColor(QPalette::Text, AText);
    p.setColor(QPalette::WindowText, AText);
    AWidget->setPalette(p);
    AWidget->setAutoFillBackground(true);
}

void CenterOverOwner(QWidget* ADialog, QWidget* AOwner)
{
    QWidget* owner = AOwner != nullptr ? AOwner->window() : nullptr;
    if (owner == nullptr) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != ADialog && top->isWindow() && !top->inherits("QDialog") &&
                top->isVisible()) {
                owner = top;
                break;
            }
    }
    if (owner == nullptr)
        return;
    const QRect o = owner->frameGeometry();
    const QSize d = ADialog->frameGeometry().size();
    ADialog->move(o.left() + (o.width() - d.width()) / 2, o.top() + (o.height() - d.height()) / 2);
}
