#include "platform/WholeFiles.h"

#include <QSaveFile>
#include <QString>

#include "core/Errors.h"

namespace {

std::string CreateFailureReason(QFileDevice::FileError error) {
    switch (error) {
        case QFileDevice::PermissionsError:
            return "доступ запрещен";
        case QFileDevice::OpenError:
            return "файл не удается создать";
        default:
            return "ошибка записи";
    }
}

}  // namespace

void WriteWholeFile(const std::string& fileName, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) throw EFCreateError(fileName, CreateFailureReason(file.error()));
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        const QFileDevice::FileError error = file.error();
        file.cancelWriting();
        throw EFCreateError(fileName, CreateFailureReason(error));
    }
    if (!file.commit()) throw EFCreateError(fileName, CreateFailureReason(file.error()));
}
