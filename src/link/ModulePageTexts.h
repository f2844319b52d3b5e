#pragma once
// Texts of the module's page windows: the permission table, the task
// archive, the flow-computer settings and the port speeds.

#include <QString>

enum class PgText {
    // Permission table.
    CsdCaption, CsdPhone, CsdIp, CsdPort, CsdTimeout, Reading, Recording, Sample, Save, Load, Exit,
    CsdAskRead, CsdAskWrite, CsdWritten, CsdJobWrite, CsdJobRead, Seconds, CsgFilter, CsgSaved,
    // Task archive.
    TaskCaption, TaskStart, TaskStop, TaskRead, TaskReadOld, TaskExit, TaskBarWr, TaskBarRd, TaskLegendClosed,
    TaskLegendOpen, TaskLegendTm, TaskParam, TaskZone, TaskFileError, TskFilter, RowDate, RowSerial, RowType,
    RowServer1, RowServer2, RowCounter1,
    // Flow computer and ports.
    FlowCaption = RowCounter1 + 16, FlowAddress, FlowCode, FlowPassword, FlowRead, FlowWrite, FlowWait,
    FlowWritten, FlowTooLong, PortsCaption, PortsVersion, PortsOnOff, PortsCorrector, PortsExternal,
    PortsRecord, PortsExit, PortsJobRead, PortsJobWrite, ExchangeError,
    // The answer and the values a job needs.
    WrongAnswer, PortsUnknown, TaskFileNoRecords,
};
QString PgTx(PgText t);
// Row r (1..21) of the task grid.
QString TaskRowName(int r);
