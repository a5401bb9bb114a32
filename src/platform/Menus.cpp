#include "platform/Menus.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {
// Menus use the system's menu font, not the window's: Tahoma 8 pt in the classic
// look, 11 pixels at 96 dpi.
QFont MenuFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

// What the menu shows of a caption: mnemonic markers go, "&&" is one '&'.
QString VisibleText(const QString& caption) {
    QString visible;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&x" shows x, "&&" shows '&', a trailing '&' shows nothing.
        if (caption[i] == QChar(u'&')) ++i;
        if (i < caption.size()) visible += caption[i];
    }
    return visible;
}

// Qt gives an action whose text shows nothing no place at all in a menu bar, so
// such a caption is shown as one blank: an entry without visible text that can
// still be clicked, with no mnemonic, as in the original.
QString ShownCaption(const QString& caption) {
    return VisibleText(caption).isEmpty() ? QStringLiteral(" ") : caption;
}
}  // namespace

TMenuItem::TMenuItem(QObject* owner, const QString& name, const QString& caption)
    : QObject(owner), caption_(caption), action_(new QAction(ShownCaption(caption), this)) {
    setObjectName(name);
    action_->setObjectName(name);
    // Nothing may add a shortcut the caption does not carry.
    action_->setShortcutVisibleInContextMenu(false);
    connect(action_, &QAction::triggered, this, [this] { Click(); });
}

QMenu* TMenuItem::EnsureSubMenu() {
    if (!subMenu_) {
        subMenu_ = new QMenu();
        // A font set on a menu that is not shown costs about as much as the menu
        // itself, and the windows make their submenus at start-up, most never to be
        // opened: the menu takes its font just before it first opens, before anything
        // in it is measured.
        connect(
            subMenu_, &QMenu::aboutToShow, subMenu_, [menu = subMenu_] { menu->setFont(MenuFont()); },
            Qt::SingleShotConnection);
        subMenu_->setTitle(action_->text());
        subMenu_->setObjectName(objectName());
        // The submenu lives as long as the item; QMenu cannot take a QObject parent
        // that is no widget, so the item deletes it.
        connect(this, &QObject::destroyed, subMenu_, [menu = subMenu_] { delete menu; });
        action_->setMenu(subMenu_);
    }
    return subMenu_;
}

TMenuItem* TMenuItem::AddItem(const QString& name, const QString& caption) {
    auto* item = new TMenuItem(this, name, caption);
    EnsureSubMenu()->addAction(item->action_);
    return item;
}

QString TMenuItem::Caption() const { return caption_; }

void TMenuItem::SetShortCut(const QKeySequence& keys) {
    action_->setShortcut(keys);
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setShortcutVisibleInContextMenu(true);
}

void TMenuItem::Click() {
    if (OnClick) TApplication::HandleEvent([this] { OnClick(this); });
}

TMainMenu::TMainMenu(TForm* owner) : QObject(owner), menuBar_(owner->menuBar()) {
    setObjectName(QStringLiteral("MainMenu"));
    // The menu bar belongs to the window, never to a desktop-wide global menu.
    menuBar_->setNativeMenuBar(false);
    menuBar_->setFont(MenuFont());
    menuBar_->setFixedHeight(MenuBarHeight);
}

TMenuItem* TMainMenu::AddItem(const QString& name, const QString& caption) {
    auto* item = new TMenuItem(this, name, caption);
    menuBar_->addAction(item->action_);
    return item;
}

TPopupMenu::TPopupMenu(QObject* owner) : QObject(owner), menu_(new QMenu()) {
    menu_->setFont(MenuFont());
    connect(this, &QObject::destroyed, menu_, [menu = menu_] { delete menu; });
}

TMenuItem* TPopupMenu::AddItem(const QString& name, const QString& caption) {
    auto* item = new TMenuItem(this, name, caption);
    menu_->addAction(item->action_);
    return item;
}

void TPopupMenu::AttachTo(QWidget* widget) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // A shortcut works only for an action of a visible widget, which a menu that is
    // not open is not.
    widget->addActions(menu_->actions());
    // A scroll area (a text pane) reports the position in its viewport's
    // coordinates, inside its frame; the menu opens right at the pointer.
    auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget);
    QWidget* origin = scrollArea ? scrollArea->viewport() : widget;
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, origin](const QPoint& position) { menu_->popup(origin->mapToGlobal(position)); });
}
