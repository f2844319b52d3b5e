/*
 * Shows the scanner window and runs Qt's event loop until it ends.
 */
#include "scanner/TamloWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tamlo::TfTamlo fTamlo;
    fTamlo.show();
    return app.exec();
}
