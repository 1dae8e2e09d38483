/*
 * Controls what a screen reader learns from lists, tables, text fields and the status bar. The
 * list and table widgets pass changes of row and selection to Qt's announcing handlers only while
 * they hold the focus, and make up for the current row when the focus arrives. For text fields and
 * the status bar, Factory gives Qt other accessible objects once InstallAccessibleViews has
 * registered it. The text field object reads the live widget on each call and stores no text; its
 * queries for words, lines and the like go through Unit to TextUnitAt.
 */
#include "AccessibleViews.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>

void TQuietListWidget::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    // The list view's own handler raises the accessibility event; the base keeps the view's
    // state either way.
    if (hasFocus())
        QListWidget::currentChanged(ACurrent, APrevious);
    else
        QAbstractItemView::currentChanged(ACurrent, APrevious);
}

void TQuietListWidget::focusInEvent(QFocusEvent* AEvent)
{
    QListWidget::focusInEvent(AEvent);
    // Changes made without the focus raised no event, so the current row is reported now, with an
    // empty index as the previous one.
    if (currentIndex().isValid())
        QListWidget::currentChanged(currentIndex(), QModelIndex());
}

void TQuietListWidget::selectionChanged(const QItemSelection& ASelected,
                                        const QItemSelection& ADeselected)
{
    // The same rule as in currentChanged: without the focus the selection is updated but not
    // announced.
    if (hasFocus())
        QListWidget::selectionChanged(ASelected, ADeselected);
    else
        QAbstractItemView::selectionChanged(ASelected, ADeselected);
}

// Returns the unit around AOffset as a half-open range: Start belongs to it, End does not. An
// offset outside the text is clamped first, and an offset at the very end is allowed.
TTextBounds TextUnitAt(const QString& AText, int AOffset, QAccessible::TextBoundaryType AType,
                       const std::function<TTextBounds(int)>& ALineAt)
{
    const int length = static_cast<int>(AText.size());
    const int offset = qBound(0, AOffset, length);
    switch (AType) {
    case QAccessible::CharBoundary:
        return offset < length ? TTextBounds{offset, offset + 1} : TTextBounds{length, length};
    case QAccessible::NoBoundary:
        return {0, length};
    case QAccessible::LineBoundary:
        // Without ALineAt a line is the same as a paragraph.
        if (ALineAt)
            return ALineAt(offset);
        [[fallthrough]];
    case QAccessible::ParagraphBoundary: {
        // From after the break before the offset to after the break that ends the line.
        int start = offset;
        while (start > 0 && AText.at(start - 1) != QLatin1Char('\n'))
            --start;
        if (offset == length && offset > 0 && AText.at(offset - 1) == QLatin1Char('\n'))
            start = offset; // the empty line after a final break
        // A break belongs to the line it ends: in "ab\ncd" the offsets 0 to 2 give {0, 3}, and the
        // offsets 3 to 5 give {3, 5}.
        const qsizetype next = AText.indexOf(QLatin1Char('\n'), offset);
        return {start, next < 0 ? length : static_cast<int>(next) + 1};
    }
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        QTextBoundaryFinder finder(AType == QAccessible::WordBoundary
                                       ? QTextBoundaryFinder::Word
                                       : QTextBoundaryFinder::Sentence,
                                   AText);
        // Nothing follows the end of the text, so the search starts from the last character there:
        // in "ab cd" offset 5 becomes 4 and yields the word {3, 5}.
        const int at = offset == length && length > 0 ? length - 1 : offset;
        finder.setPosition(at);
        int start = finder.isAtBoundary() ? at : static_cast<int>(finder.toPreviousBoundary());
        // toPreviousBoundary may have moved the finder, so it is put back before the search
        // forward.
        finder.setPosition(at);
        int end = static_cast<int>(finder.toNextBoundary());
        // The finder returns -1 when there is no further boundary, as in an empty text; the edges
        // of the text stand in.
        if (start < 0)
            start = 0;
        if (end < 0)
            end = length;
        return {start, end};
    }
    }
    return {0, length};
}

TQuietTableWidget::TQuietTableWidget(int ARows, int AColumns, QWidget* AParent)
    : QTableWidget(ARows, AColumns, AParent)
{
    connect(this, &QTableWidget::itemChanged, this, &TQuietTableWidget::AnnounceCheck);
}

void TQuietTableWidget::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    // As in TQuietListWidget, the step over QTableWidget's handler keeps the view's state right
    // without an accessibility event.
    if (hasFocus())
        QTableWidget::currentChanged(ACurrent, APrevious);
    else
        QAbstractItemView::currentChanged(ACurrent, APrevious);
}

void TQuietTableWidget::selectionChanged(const QItemSelection& ASelected,
                                         const QItemSelection& ADeselected)
{
    if (hasFocus())
        QTableWidget::selectionChanged(ASelected, ADeselected);
    else
        QAbstractItemView::selectionChanged(ASelected, ADeselected);
}

void TQuietTableWidget::focusInEvent(QFocusEvent* AEvent)
{
    QTableWidget::focusInEvent(AEvent);
    // After the table itself has been named: then its current line.
    QTimer::singleShot(0, this, &TQuietTableWidget::AnnounceCurrent);
}

QModelIndex TQuietTableWidget::moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers)
{
    // In a table Home and End go to the first and last column, which does nothing with a single
    // column. With Ctrl they go to the first and last row, as in a list.
    if ((AAction == MoveHome || AAction == MoveEnd) && columnCount() == 1)
        return QTableWidget::moveCursor(AAction, AModifiers | Qt::ControlModifier);
    return QTableWidget::moveCursor(AAction, AModifiers);
}

void TQuietTableWidget::AnnounceCurrent()
{
    // Runs from a timer, so the focus may have moved on since focusInEvent; then nothing is
    // announced.
    if (hasFocus() && currentIndex().isValid())
        QTableWidget::currentChanged(currentIndex(), QModelIndex());
}

// Runs for every item change, not only for check marks. It remembers the state of each checkable
// item, keeps the accessible name in step with it, and raises events only for a real change in a
// focused table while accessibility is active.
void TQuietTableWidget::AnnounceCheck(QTableWidgetItem* AItem)
{
    if (AItem == nullptr || !(AItem->flags() & Qt::ItemIsUserCheckable))
        return;
    const Qt::CheckState now = AItem->checkState();
    const auto before = FChecks.constFind(AItem);
    // An item seen for the first time has no earlier state, so filling the table announces
    // nothing; an edit of the text leaves the state equal and is silent too.
    const bool changed = before != FChecks.constEnd() && *before != now;
    FChecks.insert(AItem, now);
    // The line's name carries its state, in the words of the dialog: a screen reader reads a
    // table's line by its name and does not say whether its check mark is set.
    const QString name =
        AItem->text() +
        (now == Qt::Checked
             ? QCoreApplication::translate("TQuietTableWidget", ", aktiviert")
             : QCoreApplication::translate("TQuietTableWidget", ", nicht aktiviert"));
    // setData raises itemChanged and so enters this method again. The inner call finds the state
    // already recorded and the name equal, and returns; without this test, or with the insert
    // placed later, that would not hold.
    if (AItem->data(Qt::AccessibleTextRole).toString() != name)
        AItem->setData(Qt::AccessibleTextRole, name);
    if (!changed || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* cells = table != nullptr ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell =
        cells != nullptr ? cells->cellAt(AItem->row(), AItem->column()) : nullptr;
    if (cell == nullptr)
        return;
    QAccessible::State states;
    // The event names the states that changed, not their new values, so checked is set both for
    // ticking and for clearing; the reader asks the cell for the value.
    states.checked = true;
    QAccessibleStateChangeEvent event(cell, states);
    QAccessible::updateAccessibility(&event);
    // The name contains the state, so it has changed as well.
    QAccessibleEvent renamed(cell, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

namespace {

// A text field's accessible side over its plain text: a single-line field, or a multi-line one
// whose lines are those the view shows.
class TAccessibleTextField : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit TAccessibleTextField(QWidget* AWidget)
        : QAccessibleWidget(AWidget, QAccessible::EditableText)
    {
    }

    // The bridge finds the text interfaces only through this method. The result is a void pointer
    // and the class has several bases, so each cast must first select the right base; returning
    // this unconverted would point at the wrong part.
    void* interface_cast(QAccessible::InterfaceType AType) override
    {
        if (AType == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (AType == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(AType);
    }

    // --- editable text interface: what the field itself allows
    void deleteText(int AStart, int AEnd) override { replaceText(AStart, AEnd, QString()); }
    void insertText(int AOffset, const QString& AText) override
    {
        replaceText(AOffset, AOffset, AText);
    }
    void replaceText(int AStart, int AEnd, const QString& AText) override
    {
        if (QLineEdit* line = Line()) {
            if (line->isReadOnly())
                return;
            // QLineEdit::insert replaces the selected text, so selecting the range first makes one
            // path for deleting, inserting and replacing.
            line->setSelection(AStart, AEnd - AStart);
            line->insert(AText);
        } else if (QPlainTextEdit* plain = Plain(); !plain->isReadOnly()) {
            // textCursor returns a copy: insertText on it changes the document, but the range
            // selected here is not set as the selection in the view.
            QTextCursor cursor = plain->textCursor();
            cursor.setPosition(Clamp(AStart));
            cursor.setPosition(Clamp(AEnd), QTextCursor::KeepAnchor);
            cursor.insertText(AText);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        s.readOnly = Line() != nullptr ? Line()->isReadOnly() : Plain()->isReadOnly();
        // A read-only field is not editable: a screen reader then does not read text the
        // program puts into it as if the user had typed it.
        s.editable = !s.readOnly;
        s.multiLine = Plain() != nullptr;
        return s;
    }

    QString text(QAccessible::Text AType) const override
    {
        if (AType == QAccessible::Value)
            return FullText();
        return QAccessibleWidget::text(AType);
    }

    // --- text interface
    void selection(int ASelectionIndex, int* AStart, int* AEnd) const override
    {
        *AStart = *AEnd = 0;
        // There is at most one selection, with index 0; another index reports the empty range 0 to
        // 0.
        if (ASelectionIndex != 0)
            return;
        if (const QLineEdit* line = Line()) {
            if (line->hasSelectedText()) {
                *AStart = line->selectionStart();
                *AEnd = line->selectionEnd();
            }
        } else {
            const QTextCursor cursor = Plain()->textCursor();
            *AStart = cursor.selectionStart();
            *AEnd = cursor.selectionEnd();
        }
    }
    int selectionCount() const override
    {
        int start = 0, end = 0;
        selection(0, &start, &end);
        // An empty range counts as no selection, so a bare caret gives 0.
        return start != end ? 1 : 0;
    }
    void addSelection(int AStart, int AEnd) override { setSelection(0, AStart, AEnd); }
    void removeSelection(int) override
    {
        if (QLineEdit* line = Line())
            line->deselect();
        else {
            QTextCursor cursor = Plain()->textCursor();
            cursor.clearSelection();
            // The cursor is a copy, so the change shows only after it is set back.
            Plain()->setTextCursor(cursor);
        }
    }
    void setSelection(int, int AStart, int AEnd) override
    {
        if (QLineEdit* line = Line()) {
            line->setSelection(AStart, AEnd - AStart);
        } else {
            QTextCursor cursor = Plain()->textCursor();
            cursor.setPosition(Clamp(AStart));
            // The anchor stays at AStart and the caret goes to AEnd.
            cursor.setPosition(Clamp(AEnd), QTextCursor::KeepAnchor);
            Plain()->setTextCursor(cursor);
        }
    }
    int cursorPosition() const override
    {
        return Line() != nullptr ? Line()->cursorPosition() : Plain()->textCursor().position();
    }
    void setCursorPosition(int APosition) override
    {
        if (QLineEdit* line = Line()) {
            line->setCursorPosition(APosition);
        } else {
            QTextCursor cursor = Plain()->textCursor();
            cursor.setPosition(Clamp(APosition));
            Plain()->setTextCursor(cursor);
        }
    }
    QString text(int AStart, int AEnd) const override
    {
        const QString all = FullText();
        const int start = qBound(0, AStart, static_cast<int>(all.size()));
        // A negative end means the end of the text; an end before the start gives an empty string.
        // With 10 characters, (4, -1) reads 4 to 10 and (8, 3) reads nothing.
        const int end = AEnd < 0 ? static_cast<int>(all.size())
                                 : qBound(start, AEnd, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(FullText().size()); }
    QRect characterRect(int AOffset) const override
    {
        if (const QPlainTextEdit* plain = Plain()) {
            QTextCursor cursor(plain->document());
            cursor.setPosition(Clamp(AOffset));
            const QRect r = plain->cursorRect(cursor);
            const QFontMetrics metrics(plain->font());
            const QString all = FullText();
            // cursorRect describes the thin caret, so the width comes from the character itself;
            // behind the last character it is 1.
            const int width = AOffset < all.size() ? metrics.horizontalAdvance(all.at(AOffset)) : 1;
            return QRect(plain->viewport()->mapToGlobal(r.topLeft()), QSize(width, r.height()));
        }
        const QLineEdit* line = Line();
        const QFontMetrics metrics(line->font());
        const QString all = FullText();
        const int x = metrics.horizontalAdvance(all.left(AOffset));
        const int width = AOffset < all.size() ? metrics.horizontalAdvance(all.at(AOffset)) : 1;
        const QRect contents = line->contentsRect();
        return QRect(line->mapToGlobal(QPoint(contents.left() + 2 + x, contents.top())),
                     QSize(width, contents.height()));
    }
    int offsetAtPoint(const QPoint& APoint) const override
    {
        if (const QPlainTextEdit* plain = Plain())
            return plain->cursorForPosition(plain->viewport()->mapFromGlobal(APoint)).position();
        return Line()->cursorPositionAt(Line()->mapFromGlobal(APoint));
    }
    // Brings the place into view by moving the caret there, so the caret does not stay where it
    // was; the end of the range is not used.
    void scrollToSubstring(int AStart, int) override
    {
        if (QPlainTextEdit* plain = Plain()) {
            QTextCursor cursor = plain->textCursor();
            cursor.setPosition(Clamp(AStart));
            plain->setTextCursor(cursor);
            plain->ensureCursorVisible();
        } else {
            Line()->setCursorPosition(AStart);
        }
    }
    // Reports no attributes, as one run over the whole text.
    QString attributes(int, int* AStart, int* AEnd) const override
    {
        *AStart = 0;
        *AEnd = characterCount();
        return {};
    }
    QString textAtOffset(int AOffset, QAccessible::TextBoundaryType AType, int* AStart,
                         int* AEnd) const override
    {
        const QString all = FullText();
        const TTextBounds b = Unit(all, Offset(AOffset), AType);
        *AStart = b.Start;
        *AEnd = b.End;
        return all.mid(b.Start, b.End - b.Start);
    }
    QString textBeforeOffset(int AOffset, QAccessible::TextBoundaryType AType, int* AStart,
                             int* AEnd) const override
    {
        const QString all = FullText();
        const TTextBounds at = Unit(all, Offset(AOffset), AType);
        *AStart = *AEnd = at.Start;
        if (at.Start <= 0)
            return {};
        // The character just before this unit belongs to the previous one. In "ab\ncd" the
        // paragraph at offset 4 is {3, 5}, so offset 2 is asked next and gives {0, 3}. At the
        // first unit the answer is empty.
        const TTextBounds b = Unit(all, at.Start - 1, AType);
        *AStart = b.Start;
        *AEnd = b.End;
        return all.mid(b.Start, b.End - b.Start);
    }
    QString textAfterOffset(int AOffset, QAccessible::TextBoundaryType AType, int* AStart,
                            int* AEnd) const override
    {
        const QString all = FullText();
        const TTextBounds at = Unit(all, Offset(AOffset), AType);
        *AStart = *AEnd = at.End;
        if (at.End >= all.size())
            return {};
        // End is exclusive and so is already the first offset of the next unit: in "ab\ncd" the
        // paragraph {0, 3} leads to offset 3 and {3, 5}.
        const TTextBounds b = Unit(all, at.End, AType);
        *AStart = b.Start;
        *AEnd = b.End;
        return all.mid(b.Start, b.End - b.Start);
    }

private:
    // Exactly one of Line and Plain is set, because Factory makes this object only for these two
    // widget classes. The other methods rely on it and use Plain() untested where Line() is null;
    // a third class would need its own branch in each of them.
    QLineEdit* Line() const { return qobject_cast<QLineEdit*>(widget()); }
    QPlainTextEdit* Plain() const { return qobject_cast<QPlainTextEdit*>(widget()); }
    QString FullText() const
    {
        // In any other echo mode, such as a password field, the text reads as empty, so its
        // characters, their count and its words are not given out.
        if (const QLineEdit* line = Line())
            return line->echoMode() == QLineEdit::Normal ? line->text() : QString();
        // Paragraphs separated by "\n", offset for offset as the document counts them.
        return Plain()->document()->toPlainText();
    }
    // QTextCursor ignores a position outside the document and would stay where it was, so offsets
    // are brought into range first.
    int Clamp(int AOffset) const { return qBound(0, AOffset, characterCount()); }
    // -2 is the caret, -1 the end (the conventions of the accessibility bridge).
    int Offset(int AOffset) const
    {
        if (AOffset == -2)
            return cursorPosition();
        if (AOffset == -1)
            return characterCount();
        return AOffset;
    }
    TTextBounds Unit(const QString& AText, int AOffset, QAccessible::TextBoundaryType AType) const
    {
        // A single-line field is one line as a whole, which NoBoundary returns as {0, length}.
        if (Line() != nullptr)
            return TextUnitAt(AText, AOffset,
                              AType == QAccessible::LineBoundary ? QAccessible::NoBoundary : AType);
        return TextUnitAt(AText, AOffset, AType,
                          [this, &AText](int AAt) { return ShownLine(AText, AAt); });
    }
    // The line as the view shows it: a paragraph wrapped into several lines gives each of them;
    // the break that ends a paragraph belongs to its last line.
    TTextBounds ShownLine(const QString& AText, int AOffset) const
    {
        const QTextBlock block = Plain()->document()->findBlock(AOffset);
        const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
        // A paragraph that has not been laid out has no lines yet; the whole paragraph is returned
        // then.
        if (layout == nullptr || layout->lineCount() == 0)
            return TextUnitAt(AText, AOffset, QAccessible::ParagraphBoundary);
        // The layout counts from the start of its own block, the caller from the start of the
        // text.
        const QTextLine line = layout->lineForTextPosition(AOffset - block.position());
        if (!line.isValid())
            return TextUnitAt(AText, AOffset, QAccessible::ParagraphBoundary);
        const int start = block.position() + line.textStart();
        int end = start + line.textLength();
        // A paragraph of 25 characters at 10, wrapped after 15, gives {10, 25} for its first line.
        // Its last line ends at 35, and with the break, which block.length() counts, at 36. At the
        // end of the text no break follows and the end stays.
        if (line.lineNumber() == layout->lineCount() - 1 && end < AText.size())
            end = qMin(static_cast<int>(AText.size()), block.position() + block.length());
        return {start, end};
    }
};

// The status bar's accessible side: role status bar, its text the panels' texts.
class TAccessibleStatusBar : public QAccessibleWidget {
public:
    explicit TAccessibleStatusBar(QWidget* AWidget)
        : QAccessibleWidget(AWidget, QAccessible::StatusBar)
    {
    }
    QString text(QAccessible::Text AText) const override
    {
        if (AText != QAccessible::Value)
            return QAccessibleWidget::text(AText);
        QStringList parts;
        // Only the labels directly on the bar count, in the order of its children; empty panels
        // are left out so that no stray commas are read.
        for (const QLabel* panel : widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!panel->text().isEmpty())
                parts << panel->text();
        return parts.join(QStringLiteral(", "));
    }
};

QAccessibleInterface* Factory(const QString& AClassName, QObject* AObject)
{
    // A null result makes Qt go on to the next factory, so other objects keep their usual
    // accessible side.
    if (AObject == nullptr || !AObject->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(AObject);
    if (AClassName == QLatin1String("TStatusBarWidget"))
        return new TAccessibleStatusBar(widget);
    // For a derived widget Qt asks again with the name of each base class, so subclasses of these
    // two fields arrive here as well.
    if (AClassName == QLatin1String("QLineEdit") || AClassName == QLatin1String("QPlainTextEdit"))
        return new TAccessibleTextField(widget);
    return nullptr;
}

} // namespace

void InstallAccessibleViews()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Qt asks the factory installed last first, so this one comes before those already installed,
    // and its answers for text fields take precedence.
    QAccessible::installFactory(Factory);
}
