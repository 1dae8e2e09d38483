#pragma once

#include <QListWidget>
#include <QWidget>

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
};

// The strip of panels at the bottom of the main window; screen readers see it as the window's
// status bar, so their command to read the status bar finds it.
class TStatusBarWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Registers the accessible interfaces of the widgets above; once per program, before windows
// are shown.
void InstallAccessibleViews();
