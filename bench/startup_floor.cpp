// The floor of start-up: a bare window of the program's size with one text widget, in
// English with -e, else in Japanese (the fonts a window's first text needs are every
// window's cost). Nothing of the program is linked.
#include "startupidle.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool english = QCoreApplication::arguments().contains(QStringLiteral("-e"));
    QWidget window;
    window.resize(1316, 859);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(english ? QStringLiteral("Schedule") : QStringLiteral("スケジュール")));
    window.show();
    return StartupIdle::runUntilIdle(app, window);
}
