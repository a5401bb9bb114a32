#include <QApplication>
#include <cstdio>
#include <string_view>

#include "QuellinVersion.h"
#include "app/QuellinIcon.h"
#include "app/Quellin_1.h"
#include "platform/Forms.h"

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::printf("quellin %.*s\n", static_cast<int>(QuellinVersion.size()), QuellinVersion.data());
            return 0;
        }
    }
    QApplication qtApplication(argc, argv);
    QApplication::setWindowIcon(QuellinIcon());
    TApplication application;
    return RunQuellin();
}
