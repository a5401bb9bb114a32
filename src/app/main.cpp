#include <QApplication>

#include "app/QuellinIcon.h"
#include "app/Quellin_1.h"
#include "platform/Forms.h"

int main(int argc, char* argv[]) {
    QApplication qtApplication(argc, argv);
    QApplication::setWindowIcon(QuellinIcon());
    TApplication application;
    return RunQuellin();
}
