#include "AccessibleViews.h"

#include <QAccessibleWidget>
#include <QLabel>

void TQuietListWidget::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    // The list view's own handler raises the accessibility event; the base keeps the view's
    // state either way.
    if (hasFocus())
        QListWidget::currentChanged(ACurrent, APrevious);
    else
        QAbstractItemView::currentChanged(ACurrent, APrevious);
}

void TQuietListWidget::selectionChanged(const QItemSelection& ASelected,
                                        const QItemSelection& ADeselected)
{
    if (hasFocus())
        QListWidget::selectionChanged(ASelected, ADeselected);
    else
        QAbstractItemView::selectionChanged(ASelected, ADeselected);
}

namespace {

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
        for (const QLabel* panel : widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!panel->text().isEmpty())
                parts << panel->text();
        return parts.join(QStringLiteral(", "));
    }
};

QAccessibleInterface* Factory(const QString& AClassName, QObject* AObject)
{
    if (AClassName == QLatin1String("TStatusBarWidget") && AObject != nullptr &&
        AObject->isWidgetType())
        return new TAccessibleStatusBar(static_cast<QWidget*>(AObject));
    return nullptr;
}

} // namespace

void InstallAccessibleViews()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}
