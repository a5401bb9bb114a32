#pragma once
// Menus of the component library: the main menu of a window, its items, and the
// context menu. Captions follow the original's rules, which are also Qt's: '&'
// marks the next letter as the mnemonic ("&Файл" underlines Ф), a lone '&' shows
// nothing, "&&" shows one '&'. A caption without '&' gets no mnemonic at all.
// Unlike Qt, the original still gives an entry whose caption shows no text (a
// lone "&") a narrow, clickable place in the menu bar.

#include <QObject>
#include <QString>
#include <functional>

#include "platform/Forms.h"

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

// One menu entry. With items of its own it opens a submenu; without, choosing it
// runs OnClick under the error guard.
class TMenuItem : public QObject {
    Q_OBJECT

public:
    // A new item at the end of the parent's submenu.
    TMenuItem* AddItem(const QString& name, const QString& caption);

    // The caption as given; a lone "&" stays "&" though the menu shows a blank.
    QString Caption() const;
    QAction* Action() const { return action_; }
    // The submenu, or nullptr for a command item.
    QMenu* SubMenu() const { return subMenu_; }
    // What choosing the item does: OnClick under the error guard.
    void Click();
    // Keys that choose the item while its window is active (the item's action must
    // be one of the window's actions, as TPopupMenu::AttachTo makes it); the menu
    // shows them beside the caption.
    void SetShortCut(const QKeySequence& keys);

    std::function<void(TObject*)> OnClick;

private:
    friend class TMainMenu;
    friend class TPopupMenu;
    TMenuItem(QObject* owner, const QString& name, const QString& caption);
    QMenu* EnsureSubMenu();

    QString caption_;
    QAction* action_;
    QMenu* subMenu_ = nullptr;
};

// The menu bar of a window. It takes client height: the window's client area
// shrinks by MenuBarHeight once a window has one.
class TMainMenu : public QObject {
    Q_OBJECT

public:
    explicit TMainMenu(TForm* owner);

    // A new menu-bar entry at the right end.
    TMenuItem* AddItem(const QString& name, const QString& caption);
    QMenuBar* MenuBar() const { return menuBar_; }

private:
    QMenuBar* menuBar_;
};

// A context menu shown on a right click of the controls it is attached to, in
// place of their own standard menu.
class TPopupMenu : public QObject {
    Q_OBJECT

public:
    explicit TPopupMenu(QObject* owner);

    TMenuItem* AddItem(const QString& name, const QString& caption);
    QMenu* Menu() const { return menu_; }
    // Makes this the context menu of the widget (a window's client area or a control),
    // and the shortcuts of its items those of the widget's window.
    void AttachTo(QWidget* widget);

private:
    QMenu* menu_;
};
