#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;

// The texts of a window's widgets and actions, in the program's language: each is set at once
// in the language of the moment and set again whenever the language changes, so that menus,
// captions and accessible names follow a change of language without a restart. The texts are
// marked for translation where they are written (QT_TRANSLATE_NOOP with the context given
// here); German, in which they are written, needs no translation.
class TUiTexts : public QObject {
    Q_OBJECT
public:
    explicit TUiTexts(const char* AContext, QObject* AParent = nullptr);

    // ASource in the language of the moment.
    QString Tr(const char* ASource) const;
    // Calls AApply with ASource in the language of the moment, now and after every change of
    // language, as long as AOwner lives.
    void Bind(QObject* AOwner, const char* ASource, std::function<void(const QString&)> AApply);
    // The common cases: an action's text, a label's, a button's, a menu's title, an accessible
    // name.
    void Text(QAction* AAction, const char* ASource);
    void Text(QLabel* ALabel, const char* ASource);
    void Text(QAbstractButton* AButton, const char* ASource);
    void Title(QMenu* AMenu, const char* ASource);
    void AccessibleName(QWidget* AWidget, const char* ASource);

Q_SIGNALS:
    // The texts were set again in a new language.
    void Retranslated();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    struct TBinding {
        QPointer<QObject> Owner;
        const char* Source;
        std::function<void(const QString&)> Apply;
    };
    const char* FContext;
    std::vector<TBinding> FBindings;
};
