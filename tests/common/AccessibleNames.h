#pragma once

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QMenu>
#include <QWidget>

// The visible controls under ARoot that take the focus but give a screen reader no name;
// AChecked counts the controls looked at.
inline QStringList ControlsWithoutAccessibleName(QWidget* ARoot, int& AChecked)
{
    QStringList unnamed;
    AChecked = 0;
    for (QWidget* w : ARoot->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus ||
            qobject_cast<QMenu*>(w) != nullptr)
            continue;
        if (w->parentWidget() != nullptr && w->parentWidget()->inherits("QAbstractScrollArea") &&
            w->objectName().isEmpty())
            continue; // the viewports of the lists and fields belong to them
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (iface == nullptr || iface->text(QAccessible::Name).isEmpty())
            unnamed << (w->objectName().isEmpty()
                            ? QString::fromLatin1(w->metaObject()->className())
                            : w->objectName());
        ++AChecked;
    }
    return unnamed;
}
