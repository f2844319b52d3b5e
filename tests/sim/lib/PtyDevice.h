/*
 * Bundles a pseudo-terminal line with a set of fault rules for a device class to build on: start
 * opens the line, after which portPath names the slave side until stop closes it again.
 */
#pragma once
// A simulated device on its pseudo-terminal, with its fault switches.

#include <QObject>

#include "sim/lib/PtyLine.h"
#include "sim/lib/SimFaults.h"

namespace sim {

class PtyDevice : public QObject {
public:
    explicit PtyDevice(QObject* parent = nullptr) : QObject(parent) {}

    bool start(QString* error = nullptr) { return m_line.open(error); }
    void stop() { m_line.close(); }
    QString portPath() const { return m_line.slavePath(); }
    PtyLine& line() { return m_line; }
    FaultSet& faults() { return m_faults; }
    void addFault(const FaultRule& rule) { m_faults.add(rule); }

protected:
    PtyLine m_line;
    FaultSet m_faults;
};

}  // namespace sim
