/*
 * Small helpers that the views and dialogs share: they turn stored colours and fonts into Qt's
 * own, dress and place widgets, build the one-column lists and ask yes-or-no questions. They keep
 * no state of their own; the one thing remembered between calls, the control last focused, belongs
 * to the caller of IsReturningFocus.
 */
#include "ViewLook.h"

#include "AccessibleViews.h"

#include "TextUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

QColor WindowsColor(quint32 AValue, const QColor& ASystem)
{
    if ((AValue & 0xFF000000u) == 0xFF000000u)
        return ASystem;
    // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

QFont StoredFontToQFont(const TStoredFont& AFont)
{
    QFont font(AFont.Name);
    // Qt accepts only point sizes above zero, so a stored 0 or a negative size becomes 1.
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
    // Lists and edits paint with Base and Text, plain widgets with Window and WindowText; setting
    // both pairs lets one function serve either sort.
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
        // Without an owner the first visible top-level window that is no dialog stands in; if
        // there is none, the dialog stays where it is.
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
    // An owner at 100 with a width of 800 and a dialog 300 wide give 100 + 250 = 350. A dialog
    // larger than its owner sticks out equally on both sides.
    ADialog->move(o.left() + (o.width() - d.width()) / 2, o.top() + (o.height() - d.height()) / 2);
}

QTableWidget* MakeReportList(QWidget* AParent, const QString& ACaption, const char* AName,
                             Qt::Alignment AHeaderAlignment)
{
    auto* list = new TQuietTableWidget(0, 1, AParent);
    list->setObjectName(QString::fromLatin1(AName));
    auto* header = new QTableWidgetItem(ACaption);
    header->setTextAlignment(AHeaderAlignment);
    list->setHorizontalHeaderItem(0, header);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    list->horizontalHeader()->setSectionsClickable(false);
    list->verticalHeader()->hide();
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control instead of moving from cell to cell.
    list->setTabKeyNavigation(false);
    list->setWordWrap(false);
    list->setAccessibleName(StripAmpersands(ACaption));
    return list;
}

int SelectedRow(const QTableWidget* AList)
{
    const QModelIndexList rows = AList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int Bottom(const QWidget* AWidget)
{
    // One more than QRect::bottom() would give, so a control placed at this y touches the one
    // above without overlapping it.
    return AWidget->y() + AWidget->height();
}

int Right(const QWidget* AWidget)
{
    return AWidget->x() + AWidget->width();
}

bool IsReturningFocus(const QEvent* AFocusIn, const QObject* AWatched, const QObject*& ALast)
{
    // Compared before ALast is overwritten below; afterwards the two would always be equal. The
    // cast requires that the caller passes focus events only.
    const bool returning =
        static_cast<const QFocusEvent*>(AFocusIn)->reason() == Qt::ActiveWindowFocusReason &&
        AWatched == ALast;
    ALast = AWatched;
    return returning;
}

bool AskYesNo(QWidget* AParent, const QString& ATitle, const QString& AQuestion, bool ADefaultYes)
{
    QMessageBox box(QMessageBox::Question, ATitle, AQuestion, QMessageBox::NoButton, AParent);
    box.setTextFormat(Qt::PlainText); // a peer's name may be part of the question
    QPushButton* yes =
        box.addButton(QCoreApplication::translate("TAskYesNo", "&Ja"), QMessageBox::YesRole);
    QPushButton* no =
        box.addButton(QCoreApplication::translate("TAskYesNo", "&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(ADefaultYes ? yes : no);
    box.exec();
    // Closing the box without choosing a button counts as no.
    return box.clickedButton() == yes;
}
