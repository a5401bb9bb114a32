/*
 * Both reports go through one helper that runs a critical box with a single OK button over the
 * active window. The two kinds differ only in the title, which is taken from the running program's
 * path.
 */
#include "platform/QtReporter.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {
void ShowBox(const QString& title, const std::string& message) {
    QMessageBox box(QMessageBox::Critical, title, QString::fromStdString(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
}  // namespace

// completeBaseName strips only the last suffix, so "/opt/b.c.d" gives "b.c".
QString QtReporter::ApplicationTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString QtReporter::ProgramFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void QtReporter::ShowError(const std::string& message) { ShowBox(ApplicationTitle(), message); }

void QtReporter::ShowMathError(const std::string& message) { ShowBox(ProgramFileName(), message); }
