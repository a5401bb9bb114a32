#include "platform/WholeFiles.h"

#include <unistd.h>

#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <optional>
#include <utility>

#include "core/Errors.h"
#include "core/FileAccess.h"

namespace {

std::optional<std::pair<WholeFileStep, int>> injectedFault;

int InjectedError(WholeFileStep step) {
    return injectedFault && injectedFault->first == step ? injectedFault->second : 0;
}

std::string ReasonOfErrno(int error) { return FileErrorReason(error); }

// After a failed open or commit Qt keeps no errno, only its class of error.
std::string ReasonOfFileError(QFileDevice::FileError error) {
    switch (error) {
        case QFileDevice::PermissionsError:
            return "доступ запрещен";
        case QFileDevice::OpenError:
            return "файл не удается создать";
        case QFileDevice::ResourceError:  // what Qt makes of ENOSPC
            return ReasonOfErrno(ENOSPC);
        case QFileDevice::RenameError:
            return "файл не удается заменить";
        default:
            return "ошибка записи";
    }
}

// fsync, again after an interruption; 0 or the errno value. A file system that
// cannot sync (EINVAL) has nothing more to tell.
int SyncToDisk(int descriptor) {
    while (::fsync(descriptor) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        return error == EINVAL ? 0 : error;
    }
    return 0;
}

}  // namespace

// QSaveFile alone is not enough: a write smaller than its buffer reports success,
// the flush inside commit() then fails (ENOSPC on a full disk), and commit() still
// renames the short file over the target and returns true. So the bytes go to the
// temporary file's descriptor here, each step is checked with its errno, and commit()
// is left only the close and the rename, its error looked at even when it succeeds.
void WriteWholeFile(const std::string& fileName, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(fileName, ReasonOfFileError(file.error()));
    // The temporary file goes with `file` as the exception unwinds.
    const auto fail = [&](int error) {
        file.cancelWriting();
        throw EFCreateError(fileName, ReasonOfErrno(error));
    };
    const int descriptor = file.handle();
    if (descriptor < 0) fail(EBADF);
    if (!WriteAll(descriptor, bytes.data(), bytes.size())) fail(errno != 0 ? errno : EIO);
    if (const int error = InjectedError(WholeFileStep::Write)) fail(error);
    if (const int error = SyncToDisk(descriptor)) fail(error);
    if (const int error = InjectedError(WholeFileStep::Sync)) fail(error);
    if (!file.commit() || file.error() != QFileDevice::NoError)
        throw EFCreateError(fileName, ReasonOfFileError(file.error()));
}

ScopedWholeFileFault::ScopedWholeFileFault(WholeFileStep step, int error) {
    injectedFault.emplace(step, error);
}

ScopedWholeFileFault::~ScopedWholeFileFault() { injectedFault.reset(); }
