#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up-down arrows bound to a digits-only edit: a click or the arrow keys in the edit step the
// position within its range and write it into the edit; typing into the edit moves the
// position when the text is a number within the range.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QLineEdit* AEdit, int AMin, int AMax, QWidget* AParent = nullptr);
    int Position() const { return FPosition; }
    void SetPosition(int AValue);
    int Minimum() const { return FMin; }
    int Maximum() const { return FMax; }
    // The arrows' width beside the edit.
    static int ArrowWidth(int AHeight) { return qMax(16, AHeight / 2 + 6); }

Q_SIGNALS:
    // The arrows moved the position (a step, not typing).
    void Stepped(int APosition);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void Step(int ADelta);

    QLineEdit* FEdit;
    QToolButton* FUp;
    QToolButton* FDown;
    int FMin;
    int FMax;
    int FPosition;
};
