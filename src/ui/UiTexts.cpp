/*
 * Keeps a list of bindings, each an owner, a source text and a function that applies the
 * translated text. The overloads for widgets and actions all go through Bind, which applies the
 * text once and stores the binding. The event filter on the application later runs the stored
 * bindings again when the language changes, so the application object must exist before a TUiTexts
 * is made.
 */
#include "UiTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>

TUiTexts::TUiTexts(const char* AContext, QObject* AParent)
    : QObject(AParent)
    , FContext(AContext)
{
    // A translator coming or going sends the application a LanguageChange.
    QCoreApplication::instance()->installEventFilter(this);
}

QString TUiTexts::Tr(const char* ASource) const
{
    return QCoreApplication::translate(FContext, ASource);
}

void TUiTexts::Bind(QObject* AOwner, const char* ASource,
                    std::function<void(const QString&)> AApply)
{
    AApply(Tr(ASource));
    // Only the pointer to the source is stored, so it has to stay valid as long as the binding, as
    // a string literal does.
    FBindings.push_back({AOwner, ASource, std::move(AApply)});
}

void TUiTexts::Text(QAction* AAction, const char* ASource)
{
    Bind(AAction, ASource, [AAction](const QString& AText) { AAction->setText(AText); });
}

void TUiTexts::Text(QLabel* ALabel, const char* ASource)
{
    Bind(ALabel, ASource, [ALabel](const QString& AText) { ALabel->setText(AText); });
}

void TUiTexts::Text(QAbstractButton* AButton, const char* ASource)
{
    Bind(AButton, ASource, [AButton](const QString& AText) { AButton->setText(AText); });
}

void TUiTexts::Title(QMenu* AMenu, const char* ASource)
{
    Bind(AMenu, ASource, [AMenu](const QString& AText) { AMenu->setTitle(AText); });
}

void TUiTexts::AccessibleName(QWidget* AWidget, const char* ASource)
{
    Bind(AWidget, ASource, [AWidget](const QString& AText) { AWidget->setAccessibleName(AText); });
}

bool TUiTexts::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == QCoreApplication::instance() && AEvent->type() == QEvent::LanguageChange) {
        // Bindings of deleted owners go first: their functions hold plain pointers, which the loop
        // below would otherwise use.
        std::erase_if(FBindings, [](const TBinding& ABinding) { return ABinding.Owner.isNull(); });
        for (const TBinding& binding : FBindings)
            binding.Apply(Tr(binding.Source));
        Q_EMIT Retranslated();
    }
    return QObject::eventFilter(AWatched, AEvent);
}
