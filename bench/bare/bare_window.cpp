// A bare Qt Widgets main window the size of Quellin's, with a menu bar and two
// text panes: the floor that Quellin's start to a mapped main window is held
// against (bench/run-bench.py times both the same way).

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    for (const char* title : {"Программа", "Конфигурация", "Данные", "График", "О программе", "Выход"}) {
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Расчет"));
    }
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    // Quellin's two result panes: as wide as the screen, clipped by the window.
    auto* upper = new QPlainTextEdit(client);
    upper->setGeometry(0, 24, 1273, 420);
    auto* lower = new QPlainTextEdit(client);
    lower->setGeometry(0, 444, 1273, 420);
    // Quellin's main window inside its frame: 751 x 662, the menu bar included.
    window.resize(751, 662);
    window.show();
    return QApplication::exec();
}
