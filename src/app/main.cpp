#include <QApplication>
#include <exception>

#include "app/QuellinIcon.h"
#include "app/Quellin_1.h"
#include "platform/Errors.h"
#include "platform/Forms.h"

int main(int argc, char* argv[]) {
    QApplication qtApplication(argc, argv);
    QApplication::setWindowIcon(QuellinIcon());
    TApplication application;
    // An error escaping start-up or the loop is shown, and the program ends with 0.
    try {
        Application->Initialize();
        CreateWindowSet();
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}
