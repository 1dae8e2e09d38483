/*
 * Lets the user choose a font, its size, bold type, a text colour and a background colour, and
 * previews the choice in a read-only line. The constructor builds and connects the controls
 * through FormCreate; the first showEvent runs FormShow, which loads the current values and lays
 * the dialog out. After that, changes in the controls lead to UpdateEditTest, which reads them
 * back through GetNewFont and NewBackColor. Those two read the live controls and keep no result of
 * their own, so they reflect the current values only after the first show. An event filter speaks
 * field values and guards the size field, and done decides whether OK may close the dialog.
 */
#include "BackFontDlg.h"

#include "MainLayout.h"
#include "ScreenReaders.h"
#include "TextUtils.h"
#include "UpDown.h"
#include "ViewLook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace {

// Which field a focus announcement is about.
enum TTag { TagFonts = 1, TagColors = 2, TagSize = 3, TagBackColors = 4 };
// The tag is kept as a dynamic property, so SpeakValue can tell the fields apart by number. The
// tags start at 1 because a widget without the property reads as 0, which SpeakValue takes for
// "nothing to say".
const char* const TagProperty = "quillonTag";

} // namespace

TBackFontDlg::TBackFontDlg(QWidget* AOwner, TScreenReaders* AScreenReaders,
                           const TStoredFont& AAktFont, quint32 AAktBackColor)
    : TBackFontDlg(AOwner, AScreenReaders, TBackFontDlgTexts::Defaults(), AAktFont, AAktBackColor)
{
}

// FColors is built from FTexts, so FTexts has to stay declared before it in the class: members are
// initialised in declaration order, whatever the order of this list. AScreenReaders may be null;
// then the dialog speaks nothing itself.
TBackFontDlg::TBackFontDlg(QWidget* AOwner, TScreenReaders* AScreenReaders,
                           const TBackFontDlgTexts& ATexts, const TStoredFont& AAktFont,
                           quint32 AAktBackColor)
    : QDialog(AOwner)
    , FAktFont(AAktFont)
    , FAktBackColor(AAktBackColor)
    , FTexts(ATexts.WithDefaults())
    , FColors(FTexts.ColorNames, FTexts.BackgroundSuffix)
    , FScreenReaders(AScreenReaders)
{
    setObjectName(QStringLiteral("BackFontDlg"));
    setModal(true);
    FormCreate();
}

// Creates the controls, fills them and only then connects them, so that filling does not set off
// the preview. No geometry is set here; that waits for FormShow, as it depends on the measured
// texts.
void TBackFontDlg::FormCreate()
{
    FLvFonts =
        MakeReportList(this, FTexts.FontColumnCaption, "LvFonts", Qt::AlignLeft | Qt::AlignVCenter);
    FLvFonts->setProperty(TagProperty, TagFonts);

    FLeSizeLabel = new QLabel(this);
    FLeSizeLabel->setObjectName(QStringLiteral("LeSizeLabel"));
    FLeSize = new QLineEdit(this);
    FLeSize->setObjectName(QStringLiteral("LeSize"));
    FLeSize->setProperty(TagProperty, TagSize);
    FLeSize->setAlignment(Qt::AlignCenter);
    // The field takes as many characters as MaxSize has digits: a MaxSize of 99 would allow two.
    FLeSize->setMaxLength(static_cast<int>(QString::number(MaxSize).size()));
    // The pattern also accepts an empty text, so the user can clear the field before typing a new
    // number. LeSizeChange keeps OK disabled in the meantime.
    FLeSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // The size field has no menu of its own; pasting into it is refused with a beep.
    FLeSize->setContextMenuPolicy(Qt::PreventContextMenu);
    FLeSizeLabel->setBuddy(FLeSize);
    FUpDown1 = new TUpDown(FLeSize, MinSize, MaxSize, this);
    FUpDown1->setObjectName(QStringLiteral("UpDown1"));

    FCbBold = new QCheckBox(this);
    FCbBold->setObjectName(QStringLiteral("CbBold"));

    // Both colour boxes are built alike; only the object name and the tag that SpeakValue looks up
    // differ.
    auto combo = [this](const char* AName, int ATag) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(AName));
        box->setEditable(false);
        box->setMaxVisibleItems(5);
        box->setProperty(TagProperty, ATag);
        return box;
    };
    FCoBoColors = combo("CoBoColors", TagColors);
    FCoBoBackColors = combo("CoBoBackColors", TagBackColors);

    FEditTest = new QLineEdit(this);
    FEditTest->setObjectName(QStringLiteral("EditTest"));
    FEditTest->setReadOnly(true);
    FEditTest->setAlignment(Qt::AlignCenter);

    FBtn1OK = new QPushButton(this);
    FBtn1OK->setObjectName(QStringLiteral("Btn1OK"));
    FBtn1OK->setDefault(true);
    FBtn2Cancel = new QPushButton(this);
    FBtn2Cancel->setObjectName(QStringLiteral("Btn2Cancel"));
    FBtn2Cancel->setAutoDefault(false);
    // With auto-default off for both buttons, a focused Cancel does not take over the default
    // role: Enter still goes to OK, and Cancel is pressed with the space bar or Escape is used.
    FBtn1OK->setAutoDefault(false);

    // 1. The preview's menu.
    FPuMenuVorschau = new QMenu(FEditTest);
    FPuMenuVorschau->setObjectName(QStringLiteral("PuMenuVorschau"));
    FPuVorschauAllesMarkieren = FPuMenuVorschau->addAction(QString());
    FPuVorschauAllesMarkieren->setObjectName(QStringLiteral("PuVorschauAllesMarkieren"));
    FPuVorschauAllesMarkieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    FPuVorschauKopieren = FPuMenuVorschau->addAction(QString());
    FPuVorschauKopieren->setObjectName(QStringLiteral("PuVorschauKopieren"));
    FPuVorschauKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(FPuMenuVorschau, &QMenu::aboutToShow, this, &TBackFontDlg::UpdateVorschauMenu);
    connect(FPuVorschauAllesMarkieren, &QAction::triggered, this, [this] {
        FEditTest->setFocus();
        FEditTest->selectAll();
    });
    connect(FPuVorschauKopieren, &QAction::triggered, this, [this] {
        FEditTest->setFocus();
        FEditTest->copy();
    });
    FEditTest->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FEditTest, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        UpdateVorschauMenu();
        FPuMenuVorschau->popup(FEditTest->mapToGlobal(APos));
    });

    // 2. The size range: set by the arrows' construction.
    // 3. The colour lists.
    QStringList names;
    // Both boxes list the entries of FColors in its own order, so a box index is also an index
    // into FColors. NewBackColor, GetNewFont and FormShow rely on this; sorting or filtering a box
    // would give wrong colours.
    FColors.FillStringList(names, false);
    FCoBoColors->addItems(names);
    FColors.FillStringList(names, true);
    FCoBoBackColors->addItems(names);

    // 4. Captions and the font list.
    setWindowTitle(FTexts.WindowCaption);
    FLeSizeLabel->setText(
        FormatTexts(FTexts.FontSizeCaption, {QString::number(MinSize), QString::number(MaxSize)}));
    FLeSize->setAccessibleName(StripAmpersands(FLeSizeLabel->text()));
    FCbBold->setText(FTexts.BoldCaption);
    // The colour lists are named for a screen reader by their spoken texts' leading words.
    auto fieldName = [](const QString& AFormat) {
        // Keeps what stands before the first placeholder, then drops trailing blanks and colons:
        // "Colour: %1" becomes "Colour: " and then "Colour". A text without "%" is kept whole
        // except for such an ending.
        QString name = AFormat;
        name.truncate(name.indexOf(QLatin1Char('%')) >= 0 ? name.indexOf(QLatin1Char('%'))
                                                          : name.size());
        while (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(':')))
            name.chop(1);
        return name;
    };
    FCoBoColors->setAccessibleName(fieldName(FTexts.SpokenFontColor));
    FCoBoBackColors->setAccessibleName(fieldName(FTexts.SpokenBackColor));
    FEditTest->setAccessibleName(tr("Vorschau"));
    FEditTest->setText(FTexts.PreviewText);
    FBtn1OK->setText(FTexts.OkCaption);
    FBtn2Cancel->setText(FTexts.CancelCaption);
    FPuVorschauAllesMarkieren->setText(FTexts.SelectAllCaption);
    FPuVorschauKopieren->setText(FTexts.CopyCaption);
    FillFonts();

    const QList<QWidget*> order = {FLvFonts,        FLeSize,   FCbBold, FCoBoColors,
                                   FCoBoBackColors, FEditTest, FBtn1OK, FBtn2Cancel};
    // Chains each control to the next one in the list. The arrows are not in it, so a control
    // added to the dialog needs a place here to get a defined position.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));

    // Connected only now because adding items to an empty box moves its index from -1 to 0, which
    // would already have run UpdateEditTest on a half-built dialog.
    connect(FLvFonts, &QTableWidget::itemSelectionChanged, this, &TBackFontDlg::UpdateEditTest);
    connect(FCbBold, &QCheckBox::toggled, this, &TBackFontDlg::UpdateEditTest);
    connect(FCoBoColors, &QComboBox::currentIndexChanged, this, &TBackFontDlg::UpdateEditTest);
    connect(FCoBoBackColors, &QComboBox::currentIndexChanged, this, &TBackFontDlg::UpdateEditTest);
    connect(FUpDown1, &TUpDown::Stepped, this, &TBackFontDlg::UpdateEditTest);
    // Typing only decides whether OK is enabled; the typed number is passed to the arrows when the
    // field loses the focus, in LeSizeExit.
    connect(FLeSize, &QLineEdit::textChanged, this, &TBackFontDlg::LeSizeChange);
    connect(FBtn1OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtn2Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The label is watched for clicks and the others for the focus; the size field also for
    // pasting. The check box and the buttons are left out, so SpeakValue is not called for them.
    for (QObject* watched :
         {static_cast<QObject*>(FLvFonts), static_cast<QObject*>(FLeSize),
          static_cast<QObject*>(FLeSizeLabel), static_cast<QObject*>(FCoBoColors),
          static_cast<QObject*>(FCoBoBackColors), static_cast<QObject*>(FEditTest)})
        watched->installEventFilter(this);

    // Started at the end of FormShow: the font list gets the focus shortly after the dialog is
    // shown, and this focus change makes the event filter speak the current font.
    FTimerScreenReader.setSingleShot(true);
    FTimerScreenReader.setInterval(25);
    connect(&FTimerScreenReader, &QTimer::timeout, this, [this] {
        FTimerScreenReader.stop();
        FLvFonts->setFocus(Qt::OtherFocusReason);
    });
}

// Fills the list with the installed families, marks the current one with a star and measures the
// column. FFontNames keeps the names without the star, and row i of the list always belongs to
// entry i there.
void TBackFontDlg::FillFonts()
{
    FFontNames = QFontDatabase::families();
    // The current font by its name; a name the system only substitutes (a font that is not
    // installed here) finds the installed font shown in its place.
    int current = -1;
    for (int i = 0; i < FFontNames.size() && current < 0; ++i)
        if (FFontNames.at(i).compare(FAktFont.Name, Qt::CaseInsensitive) == 0)
            current = i;
    if (current < 0) {
        // QFontInfo tells which family the system really uses for the requested font, so the
        // search can be repeated with a name that is likely to be in the list.
        const QString shown = QFontInfo(StoredFontToQFont(FAktFont)).family();
        for (int i = 0; i < FFontNames.size() && current < 0; ++i)
            if (FFontNames.at(i).compare(shown, Qt::CaseInsensitive) == 0)
                current = i;
    }
    // Holds until the end of the function, so neither the new rows nor the selection below are
    // reported as a choice by the user.
    const QSignalBlocker block(FLvFonts);
    FLvFonts->setRowCount(static_cast<int>(FFontNames.size()));
    for (int i = 0; i < FFontNames.size(); ++i) {
        auto* item = new QTableWidgetItem(i == current ? QStringLiteral("*") + FFontNames.at(i)
                                                       : FFontNames.at(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FLvFonts->setItem(i, 0, item);
    }
    // With no match the first row is selected, without a star. On a system without fonts the row
    // count is 0, the test below fails and no missing item is touched.
    const int row = current >= 0 ? current : 0;
    if (row < FLvFonts->rowCount()) {
        FLvFonts->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect);
        FLvFonts->scrollToItem(FLvFonts->item(row, 0));
    }
    const QFont font = StoredFontToQFont(FAktFont);
    // The width starts with the caption and grows to the widest row. The rows are measured with
    // their star, and "MM" adds room for the margins.
    FMaxLvFontsWidth =
        Metrics::TextWidth(font, StripAmpersands(FTexts.FontColumnCaption) + QStringLiteral("MM"));
    for (int i = 0; i < FLvFonts->rowCount(); ++i)
        FMaxLvFontsWidth =
            qMax(FMaxLvFontsWidth,
                 Metrics::TextWidth(font, FLvFonts->item(i, 0)->text() + QStringLiteral("MM")));
}

void TBackFontDlg::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Hiding and showing the dialog again must not run FormShow twice: it would put a second star
    // before the current colours and undo the user's choices.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

// Loads the values first, then the look, then the layout. The layout fixes the size of the dialog,
// so it has to come before the centring.
void TBackFontDlg::FormShow()
{
    // 1. The current values.
    FUpDown1->SetPosition(FAktFont.Size);
    FCbBold->setChecked(FAktFont.Bold);
    // Marks the current colour with a star and selects it. A colour that FColors does not know
    // selects entry 0 without a star, and GetNewFont or NewBackColor then return that entry's
    // colour.
    auto mark = [this](QComboBox* ABox, quint32 AColor) {
        TColorName found;
        if (FColors.FindColor(AColor, found)) {
            ABox->setItemText(found.Index, QStringLiteral("*") + ABox->itemText(found.Index));
            ABox->setCurrentIndex(found.Index);
        } else {
            ABox->setCurrentIndex(0);
        }
    };
    mark(FCoBoColors, FAktFont.Color);
    mark(FCoBoBackColors, FAktBackColor);

    // 2. The dialog drawn in the font and colours it edits; the preview shows the choice.
    const QFont font = StoredFontToQFont(FAktFont);
    const QColor text = WindowsColor(FAktFont.Color, palette().color(QPalette::WindowText));
    const QColor back = WindowsColor(FAktBackColor, palette().color(QPalette::Base));
    for (QWidget* w : {static_cast<QWidget*>(FLvFonts), static_cast<QWidget*>(FLeSizeLabel),
                       static_cast<QWidget*>(FLeSize), static_cast<QWidget*>(FCbBold),
                       static_cast<QWidget*>(FCoBoColors), static_cast<QWidget*>(FCoBoBackColors)})
        ApplyViewLook(w, font, text, back);
    for (QPushButton* b : {FBtn1OK, FBtn2Cancel})
        b->setFont(font);
    FEditTest->setFont(font);

    // 3. Layout, preview, focus.
    SchalterEinrichten();
    CenterOverOwner(this, parentWidget());
    // Needed even though the controls are connected: a box whose index stays the same sends no
    // signal, so the preview might not have been drawn yet.
    UpdateEditTest();
    // The focus waits on a control that is not watched, so moving it to the list later is a real
    // focus change.
    FBtn2Cancel->setFocus();
    FTimerScreenReader.start();
}

// Places the controls from left to right and top to bottom in the measures of the current font.
// Right and Bottom read positions already set, so the order of the steps matters. The layout runs
// once and does not follow the font chosen later.
void TBackFontDlg::SchalterEinrichten()
{
    using Metrics::TKind;
    const QFont font = StoredFontToQFont(FAktFont);
    const int buttonHeight = Metrics::ControlHeight(font, TKind::Button);
    const int checkHeight = Metrics::ControlHeight(font, TKind::CheckBox);
    const int editHeight = Metrics::ControlHeight(font, TKind::Edit);

    // Longest means most characters, not most pixels; both buttons get the width of that caption.
    QString longest;
    for (QPushButton* b : {FBtn1OK, FBtn2Cancel})
        if (StripAmpersands(b->text()).size() > StripAmpersands(longest).size())
            longest = b->text();
    FBtnWidth = Metrics::TextWidth(font, StripAmpersands(longest) + QStringLiteral("MM"));

    FLvFonts->setGeometry(FRand, FRand, FMaxLvFontsWidth, 6 * buttonHeight);
    // Only the top and height of the preview are settled here. Its width depends on clientWidth,
    // which is known after the size row has been placed.
    FEditTest->move(FRand, Bottom(FLvFonts) + 2 * FRand);
    FEditTest->resize(FEditTest->width(), editHeight);
    const int buttonTop = FEditTest->y() + 5 * editHeight + 2 * FRand;
    const int clientHeight = buttonTop + buttonHeight + FRand;

    const int labelWidth = Metrics::CaptionWidth(font, FLeSizeLabel->text());
    const int labelHeight = Metrics::TextHeight(font);
    // The size row sits a third of the spare height below the top of the list: with a list 180
    // high and a field 24 high, that is (180 - 24) / 3 = 52.
    const int sizeTop = FLvFonts->y() + (FLvFonts->height() - editHeight) / 3;
    FLeSize->setGeometry(Right(FLvFonts) + FRand + labelWidth + FLeer, sizeTop,
                         Metrics::TextWidth(font, QStringLiteral("MM")), editHeight);
    FLeSizeLabel->setGeometry(FLeSize->x() - FLeer - labelWidth,
                              sizeTop + (editHeight - labelHeight) / 2, labelWidth, labelHeight);
    FUpDown1->setGeometry(Right(FLeSize), sizeTop, TUpDown::ArrowWidth(editHeight), editHeight);
    FCbBold->setGeometry(
        Right(FUpDown1) + FRand, sizeTop,
        Metrics::TextWidth(font, StripAmpersands(FCbBold->text()) + QStringLiteral("MM")),
        checkHeight);
    // The check box ends the widest row and so sets the width of the dialog; the colour boxes and
    // the preview are stretched to fit it.
    const int clientWidth = Right(FCbBold) + FRand;

    const int comboLeft = Right(FLvFonts) + FRand;
    const int comboWidth = qMax(0, clientWidth - comboLeft - FRand);
    FCoBoColors->setGeometry(comboLeft, Bottom(FLeSize) + 2 * FRand, comboWidth, editHeight);
    FCoBoBackColors->setGeometry(comboLeft, Bottom(FCoBoColors) + 2 * FRand, comboWidth,
                                 editHeight);
    FEditTest->resize(qMax(0, clientWidth - 2 * FEditTest->x()), editHeight);

    // The spare width is split into three equal gaps: with a width of 400 and buttons of 80, the
    // gap is 80, OK starts at 80 and Cancel at 2 * 80 + 80 = 240.
    const int okLeft = (clientWidth - 2 * FBtnWidth) / 3;
    FBtn1OK->setGeometry(okLeft, buttonTop, FBtnWidth, buttonHeight);
    FBtn2Cancel->setGeometry(2 * okLeft + FBtnWidth, buttonTop, FBtnWidth, buttonHeight);
    setFixedSize(clientWidth, clientHeight);
}

// Starts from the current font, so its name stays if no row is selected. The name comes from
// FFontNames, not from the item, whose text may carry the star. Italic, underline and strike-out
// are switched off whatever the current font had.
void TBackFontDlg::GetNewFont(TStoredFont& AFont) const
{
    AFont = FAktFont;
    const int row = SelectedRow(FLvFonts);
    if (row >= 0 && row < FFontNames.size())
        AFont.Name = FFontNames.at(row);
    AFont.Size = FUpDown1->Position();
    AFont.Bold = FCbBold->isChecked();
    AFont.Italic = false;
    AFont.Underline = false;
    AFont.StrikeOut = false;
    AFont.Color = FColors.Get(FCoBoColors->currentIndex()).Color;
}

quint32 TBackFontDlg::NewBackColor() const
{
    return FColors.Get(FCoBoBackColors->currentIndex()).Color;
}

void TBackFontDlg::UpdateEditTest()
{
    TStoredFont chosen;
    GetNewFont(chosen);
    FEditTest->setFont(StoredFontToQFont(chosen));
    // Starts from the preview's own palette, so only the two colours chosen here change.
    QPalette p = FEditTest->palette();
    p.setColor(QPalette::Base, WindowsColor(NewBackColor(), p.color(QPalette::Base)));
    p.setColor(QPalette::Text, WindowsColor(chosen.Color, p.color(QPalette::Text)));
    FEditTest->setPalette(p);
}

void TBackFontDlg::LeSizeChange()
{
    // An empty field fails to convert and leaves ok false, so it disables OK just as a number
    // outside the range does.
    bool ok = false;
    const int size = FLeSize->text().toInt(&ok);
    FBtn1OK->setEnabled(ok && size >= MinSize && size <= MaxSize);
}

// Hands the typed number to the arrows, whose position is what GetNewFont reads. An empty field
// becomes MinSize. The preview is redrawn only if the position really changed.
void TBackFontDlg::LeSizeExit()
{
    bool ok = false;
    const int size = FLeSize->text().toInt(&ok);
    const int before = FUpDown1->Position();
    FUpDown1->SetPosition(ok ? size : MinSize);
    if (FUpDown1->Position() != before)
        UpdateEditTest();
}

void TBackFontDlg::SpeakValue(QObject* AControl)
{
    // A screen reader that follows the focus reads the field's name and value itself.
    if (FScreenReaders == nullptr || FScreenReaders->ReadsFocusItself())
        return;
    QString text;
    // The preview and the size label carry no tag, so they end in the default branch with an empty
    // text and nothing is spoken.
    switch (AControl->property(TagProperty).toInt()) {
    case TagFonts: {
        const int row = SelectedRow(FLvFonts);
        if (row >= 0)
            text = FormatTexts(FTexts.SpokenFontName, {FLvFonts->item(row, 0)->text()});
        break;
    }
    case TagColors:
        text = FormatTexts(FTexts.SpokenFontColor, {FCoBoColors->currentText()});
        break;
    case TagSize:
        text = FormatTexts(FTexts.SpokenFontSize,
                           {QString::number(MinSize), QString::number(MaxSize), FLeSize->text()});
        break;
    case TagBackColors:
        text = FormatTexts(FTexts.SpokenBackColor, {FCoBoBackColors->currentText()});
        break;
    default:
        break;
    }
    if (!text.isEmpty())
        FScreenReaders->Output(text, false);
}

// Copying needs a selection, marking all needs only some text. Both can change between two
// openings, so the state is worked out each time the menu is about to show.
void TBackFontDlg::UpdateVorschauMenu()
{
    FPuVorschauAllesMarkieren->setEnabled(!FEditTest->text().isEmpty());
    FPuVorschauKopieren->setEnabled(FEditTest->hasSelectedText());
}

void TBackFontDlg::RefusePaste()
{
    if (Beep)
        Beep();
    else
        QApplication::beep();
}

bool TBackFontDlg::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::FocusIn:
        // Not every focus event is spoken: one that IsReturningFocus recognises stays silent.
        if (!IsReturningFocus(AEvent, AWatched, FLastFocused))
            SpeakValue(AWatched);
        if (AWatched == FEditTest) {
            // The preview is entered without a selection.
            QTimer::singleShot(0, FEditTest, [this] { FEditTest->deselect(); });
        }
        break;
    case QEvent::FocusOut:
        if (AWatched == FLeSize)
            LeSizeExit();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Accepting the override stops a shortcut from taking the key, so it arrives as a key
        // press. Only that second event beeps, which gives one beep for each key press, and both
        // are kept from the field.
        if (AWatched == FLeSize && static_cast<QKeyEvent*>(AEvent)->matches(QKeySequence::Paste)) {
            if (AEvent->type() == QEvent::KeyPress)
                RefusePaste();
            AEvent->accept();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(AEvent);
        if (AWatched == FLeSizeLabel && mouse->button() == Qt::LeftButton) {
            FLeSize->setFocus(Qt::MouseFocusReason);
            return true;
        }
        // The selection paste of the middle button is refused too.
        if (AWatched == FLeSize && mouse->button() == Qt::MiddleButton) {
            RefusePaste();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Where the system has a mouse selection, a line edit pastes it when the middle button is
        // released, so swallowing the press alone would not be enough.
        if (AWatched == FLeSize && static_cast<QMouseEvent*>(AEvent)->button() == Qt::MiddleButton)
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

// Both accept and reject end here. Returning without calling the base class keeps the dialog open;
// a reject skips the checks.
void TBackFontDlg::done(int AResult)
{
    if (AResult == QDialog::Accepted) {
        // accept can also be reached without a click on OK, so an invalid size is stopped here as
        // well.
        if (!FBtn1OK->isEnabled())
            return;
        // Equal indexes mean the same colour for text and background, since both boxes share one
        // order. On "no" the focus goes to the text colour so that it can be changed at once.
        if (FCoBoColors->currentIndex() == FCoBoBackColors->currentIndex()) {
            const bool go = Ask ? Ask(this, FTexts.EqualColorsQuestion)
                                : AskYesNo(this, windowTitle(), FTexts.EqualColorsQuestion, false);
            if (!go) {
                FCoBoColors->setFocus();
                return;
            }
        }
    }
    // A dialog closed within the timer's 25 ms would otherwise still move the focus to its list.
    FTimerScreenReader.stop();
    QDialog::done(AResult);
}
