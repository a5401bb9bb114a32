#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>

std::function<bool(TOpenDialog&)> TOpenDialog::ExecuteHook;
std::function<bool(TSaveDialog&)> TSaveDialog::ExecuteHook;
std::function<bool(TFontDialog&)> TFontDialog::ExecuteHook;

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

bool TFileDialog::Execute() {
    bool result = false;
    if (Hooked(result)) return result;

    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The original dialogs ask nothing before replacing a file and accept a name
    // of a file that does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = ParseDialogFilter(filter_);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (filterIndex_ >= 1 && filterIndex_ <= filters.size())
            dialog.selectNameFilter(filters[filterIndex_ - 1]);
    }
    if (!fileName_.empty()) dialog.selectFile(QString::fromStdString(fileName_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName_ = dialog.selectedFiles().front().toStdString();
    const qsizetype selected = filters.indexOf(dialog.selectedNameFilter());
    if (selected >= 0) filterIndex_ = static_cast<int>(selected) + 1;
    return true;
}

bool TOpenDialog::Hooked(bool& result) {
    if (!ExecuteHook) return false;
    result = ExecuteHook(*this);
    return true;
}

bool TSaveDialog::Hooked(bool& result) {
    if (!ExecuteHook) return false;
    result = ExecuteHook(*this);
    return true;
}

bool TFontDialog::Execute() {
    if (ExecuteHook) return ExecuteHook(*this);
    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, font_, QApplication::activeWindow());
    if (confirmed) font_ = chosen;
    return confirmed;
}
