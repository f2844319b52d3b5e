// sorn-sim: a device simulator for a person trying the program without
// hardware.  See SimUsage() for the command line.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "sim/lib/SimCli.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QString error;
    const std::optional<sim::SimOptions> o = sim::ParseSimArgs(app.arguments().mid(1), &error);
    if (!o) {
        err << "sorn-sim: " << error << "\n\n" << sim::SimUsage();
        return 2;
    }
    if (o->help) {
        out << sim::SimUsage();
        return 0;
    }
    return sim::RunSim(*o, out, err);
}
