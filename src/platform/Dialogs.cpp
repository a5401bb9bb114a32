#include "platform/Dialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <vector>

QStringList ParseDialogFilter(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QChar(u'|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        if (name.isEmpty()) break;
        QStringList patterns = parts[i + 1].split(QChar(u';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        result.push_back(name + QStringLiteral(" (") + patterns.join(QChar(u' ')) + QChar(u')'));
    }
    return result;
}

namespace {
// Qt's file list writes sizes and dates in the desktop's language whatever the
// application speaks (the file types follow the application's locale already):
// this proxy writes dates in the application's locale and sizes in whole
// kilobytes, rounded up, as the file dialogs of the original's system did
// ("1 КБ" for a file of a few bytes).
QString KilobytesText(qint64 bytes) {
    return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" КБ");
}

class LocalizedFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int SizeColumn = 1;
        constexpr int DateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files ||
            (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == SizeColumn)
            return files->isDir(source) ? QString() : KilobytesText(files->size(source));
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
};

// Columns wide enough for a Russian type name and a date with its time.
void WidenColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    header->resizeSection(0, metrics.horizontalAdvance(QStringLiteral("output_app_11_gachx.txt")) + 48);
    header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("999 999 КБ")) + 16);
    header->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("простой текстовый документ")) + 16);
    header->resizeSection(3, metrics.horizontalAdvance(QStringLiteral("31.12.2026 23:59")) + 16);
    dialog.resize(std::max(dialog.width(), header->length() + 220), dialog.height());
}

bool RunModalFileDialog(TFileDialog& target) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(target.Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The original dialogs ask nothing before replacing a file and accept a name
    // of a file that does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = ParseDialogFilter(target.Filter());
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = target.FilterIndex();
        if (index >= 1 && index <= filters.size()) dialog.selectNameFilter(filters[index - 1]);
    }
    if (!target.GetFileName().empty()) dialog.selectFile(QString::fromStdString(target.GetFileName()));
    dialog.setProxyModel(new LocalizedFileColumns(&dialog));
    WidenColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    target.SetFileName(dialog.selectedFiles().front().toStdString());
    const qsizetype selected = filters.indexOf(dialog.selectedNameFilter());
    if (selected >= 0) target.SetFilterIndex(static_cast<int>(selected) + 1);
    return true;
}

// The colour list of the classic font dialog, in its order.
struct NamedColor {
    const char* Name;
    TColor Color;
};
constexpr NamedColor FontColors[] = {
    {"Черный", {0, 0, 0}},           {"Темно-бордовый", {128, 0, 0}}, {"Зеленый", {0, 128, 0}},
    {"Оливковый", {128, 128, 0}},    {"Темно-синий", {0, 0, 128}},    {"Фиолетовый", {128, 0, 128}},
    {"Сине-зеленый", {0, 128, 128}}, {"Серый", {128, 128, 128}},      {"Серебристый", {192, 192, 192}},
    {"Красный", {255, 0, 0}},        {"Ярко-зеленый", {0, 255, 0}},   {"Желтый", {255, 255, 0}},
    {"Синий", {0, 0, 255}},          {"Фуксия", {255, 0, 255}},       {"Голубой", {0, 255, 255}},
    {"Белый", {255, 255, 255}},
};

QColor ToQColor(TColor color) { return QColor(color.Red, color.Green, color.Blue); }

QIcon Swatch(TColor color) {
    QPixmap pixmap(16, 10);
    pixmap.fill(ToQColor(color));
    return QIcon(pixmap);
}

// The colour list, with the current colour selected; a colour not in the list
// gets an entry of its own at the end.
QComboBox* MakeColorList(QWidget* parent, TColor current) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("fontColorList"));
    for (const NamedColor& entry : FontColors) {
        list->addItem(Swatch(entry.Color), QString::fromUtf8(entry.Name),
                      QVariant::fromValue(ToQColor(entry.Color).rgb()));
    }
    int index = list->findData(QVariant::fromValue(ToQColor(current).rgb()));
    if (index < 0) {
        list->addItem(Swatch(current), QStringLiteral("Другой"),
                      QVariant::fromValue(ToQColor(current).rgb()));
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
    return list;
}

// The texts are Russian: the dialog lists the fonts that have Cyrillic letters and
// shows a Cyrillic sample, as choosing that writing system by hand does. The
// dialog's only combo box is its writing system list, indexed by the enum.
void ShowCyrillicFonts(QFontDialog& dialog) {
    for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
        if (list->count() <= QFontDatabase::Cyrillic ||
            list->itemText(QFontDatabase::Cyrillic) !=
                QFontDatabase::writingSystemName(QFontDatabase::Cyrillic))
            continue;
        const QFont font = dialog.currentFont();
        list->setCurrentIndex(QFontDatabase::Cyrillic);
        emit list->activated(QFontDatabase::Cyrillic);
        // Filling the lists anew selects the first style; the font stays as it was.
        dialog.setCurrentFont(font);
    }
}

TColor ColorOf(const QComboBox& list) {
    const QColor color = QColor::fromRgb(list.currentData().value<QRgb>());
    return TColor{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                  static_cast<std::uint8_t>(color.blue())};
}

bool RunModalFontDialog(TFontDialog& target) {
    QFontDialog dialog(target.Font(), QApplication::activeWindow());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Шрифт"));
    ShowCyrillicFonts(dialog);
    // Qt's dialog has no colour: the list joins strike-out and underline in the
    // effects group, and the sample shows the colour chosen.
    QGroupBox* effects = nullptr;
    QLineEdit* sample = nullptr;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (group->findChild<QCheckBox*>()) {
            effects = group;
        } else if (auto* edit = group->findChild<QLineEdit*>()) {
            sample = edit;
        }
    }
    QComboBox* colors = MakeColorList(effects ? static_cast<QWidget*>(effects) : &dialog, target.Color());
    if (auto* layout = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr) {
        auto* label = new QLabel(QStringLiteral("Цвет:"), effects);
        label->setBuddy(colors);
        layout->addWidget(label);
        layout->addWidget(colors);
    }
    const auto showColor = [sample, colors] {
        if (!sample) return;
        QPalette palette = sample->palette();
        palette.setColor(QPalette::Text, ToQColor(ColorOf(*colors)));
        sample->setPalette(palette);
    };
    showColor();
    QObject::connect(colors, &QComboBox::currentIndexChanged, colors, showColor);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) buttons->addButton(QDialogButtonBox::Help);

    if (dialog.exec() != QDialog::Accepted) return false;
    target.SetFont(dialog.selectedFont());
    target.SetColor(ColorOf(*colors));
    return true;
}

// The box in the classic look: its buttons in the given order, the icon of its kind.
int AskModally(const TQuestion& question) {
    QMessageBox box(question.Icon == TQuestion::Kind::Warning ? QMessageBox::Warning : QMessageBox::Question,
                    question.Title, question.Text, QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<QPushButton*> buttons;
    for (const QString& caption : question.Buttons)
        buttons.push_back(box.addButton(caption, QMessageBox::ActionRole));
    const auto button = [&buttons](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < buttons.size()
                   ? buttons[static_cast<std::size_t>(index)]
                   : nullptr;
    };
    if (QPushButton* preset = button(question.DefaultButton)) box.setDefaultButton(preset);
    if (QPushButton* escape = button(question.EscapeButton)) box.setEscapeButton(escape);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? question.EscapeButton : static_cast<int>(chosen - buttons.begin());
}

class ModalDialogs : public DialogService {
public:
    bool RunFileDialog(TFileDialog& dialog) override { return RunModalFileDialog(dialog); }
    bool RunFontDialog(TFontDialog& dialog) override { return RunModalFontDialog(dialog); }
    int Ask(const TQuestion& question) override { return AskModally(question); }
};

ModalDialogs modalDialogs;
DialogService* currentDialogs = &modalDialogs;
}  // namespace

bool TFileDialog::Execute() { return Dialogs().RunFileDialog(*this); }

bool TFontDialog::Execute() { return Dialogs().RunFontDialog(*this); }

DialogService& Dialogs() { return *currentDialogs; }

DialogService* SetDialogs(DialogService* service) {
    DialogService* previous = currentDialogs;
    currentDialogs = service ? service : &modalDialogs;
    return previous == &modalDialogs ? nullptr : previous;
}
