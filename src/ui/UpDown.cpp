/*
 * Couples two arrow buttons and a line edit to one number, FPosition. Clicks and the up and down
 * keys meet in Step, which takes over a valid number from the edit, moves it, writes it back
 * through SetPosition and then emits Stepped. Typing changes FPosition alone, without a signal.
 */
#include "UpDown.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

TUpDown::TUpDown(QLineEdit* AEdit, int AMin, int AMax, QWidget* AParent)
    : QWidget(AParent)
    , FEdit(AEdit)
    , FUp(new QToolButton(this))
    , FDown(new QToolButton(this))
    , FMin(AMin)
    , FMax(AMax)
    , FPosition(AMin)
{
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    // The arrows are for the mouse; the keyboard steps with the arrow keys in the edit.
    FUp->setFocusPolicy(Qt::NoFocus);
    FDown->setFocusPolicy(Qt::NoFocus);
    FUp->setAccessibleName(QCoreApplication::translate("TUpDown", "Höher"));
    FDown->setAccessibleName(QCoreApplication::translate("TUpDown", "Niedriger"));
    setFocusPolicy(Qt::NoFocus);
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
    FEdit->installEventFilter(this);
    // textEdited comes from typing and not from setText, so SetPosition does not run into this. A
    // text that is no number or out of range leaves the position as it was.
    connect(FEdit, &QLineEdit::textEdited, this, [this](const QString& AText) {
        bool ok = false;
        const int value = AText.toInt(&ok);
        if (ok && value >= FMin && value <= FMax)
            FPosition = value;
    });
}

void TUpDown::SetPosition(int AValue)
{
    FPosition = qBound(FMin, AValue, FMax);
    FEdit->setText(QString::number(FPosition));
}

void TUpDown::Step(int ADelta)
{
    // A step starts from the number the edit shows, when that is one within the range.
    bool ok = false;
    const int shown = FEdit->text().toInt(&ok);
    if (ok && shown >= FMin && shown <= FMax)
        FPosition = shown;
    // With a range of 1 to 10, "7" and a step of 1 give 8, while "10" stays 10; Stepped is emitted
    // even then.
    const int next = qBound(FMin, FPosition + ADelta, FMax);
    SetPosition(next);
    Q_EMIT Stepped(FPosition);
}

bool TUpDown::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // The key ends here and does not reach the edit.
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TUpDown::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    FUp->setGeometry(0, 0, width(), height() / 2);
    // The lower arrow takes the odd pixel: a height of 25 gives 12 and 13.
    FDown->setGeometry(0, height() / 2, width(), height() - height() / 2);
}
