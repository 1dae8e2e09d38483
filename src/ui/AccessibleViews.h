#pragma once

#include <QAccessible>
#include <QHash>
#include <QListWidget>
#include <QTableWidget>
#include <QWidget>
#include <functional>

// A list that tells the screen reader about its current line and selection only while it has
// the keyboard focus. Lists that are rebuilt in the background (the online list at every
// presence change, the inbox when a message arrives) would otherwise make a screen reader
// announce a focus they do not have, or read "selected" out of context.
class TQuietListWidget : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    void selectionChanged(const QItemSelection& ASelected,
                          const QItemSelection& ADeselected) override;
    // Taking the focus, it names its current line, which it kept quiet about before.
    void focusInEvent(QFocusEvent* AEvent) override;
};

// A report-style list of the dialogs (a table of one column): it tells the screen reader of its
// current line only while it has the focus, names that line once it takes the focus, and gives
// a checkable line's state in its name ("…, aktiviert" or "…, nicht aktiviert").
class TQuietTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit TQuietTableWidget(int ARows, int AColumns, QWidget* AParent = nullptr);

protected:
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    void selectionChanged(const QItemSelection& ASelected,
                          const QItemSelection& ADeselected) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    // In a list of one column, Home and End go to the first and the last line, as in any list
    // (a table's own Home and End stay in the line).
    QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override;

private:
    void AnnounceCurrent();
    void AnnounceCheck(QTableWidgetItem* AItem);
    QHash<QTableWidgetItem*, Qt::CheckState> FChecks;
};

// The strip of panels at the bottom of the main window; screen readers see it as the window's
// status bar, so their command to read the status bar finds it.
class TStatusBarWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// What a screen reader reads of a text field, as lines, words and characters. Qt's own text
// fields hand out paragraph breaks as U+2029, which a screen reader takes for no break at all,
// so a whole log is read as one line; and a single-line field at its end gives the text
// without its last character. This gives the text with "\n" between paragraphs, lines where the
// view breaks them, and a single-line field's whole text as its line.
class QLineEdit;
class QPlainTextEdit;
struct TTextBounds {
    int Start = 0;
    int End = 0;
};
// The unit of AType that holds AOffset in AText. ALineAt finds a line (by default the text
// between line breaks); an offset at the very end belongs to the last unit.
TTextBounds TextUnitAt(const QString& AText, int AOffset, QAccessible::TextBoundaryType AType,
                       const std::function<TTextBounds(int)>& ALineAt = {});

// Registers the accessible interfaces of the widgets above and of the text fields; once per
// program, before windows are shown.
void InstallAccessibleViews();
