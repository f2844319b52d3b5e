#pragma once
// What the controller tests share: a program folder with the controller's
// hooks registered and a fresh controller view; reply frames put together
// here with the test's own CRC; and the controller's line on COM1 of the
// program folder, with the step window behind its launcher and a modal
// runner that shows each window and waits for it to close.

#include "support/LeBytes.h"
#include "support/Support.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>

QByteArray Hex(const char* hex);
QString HexText(const QByteArray& bytes);   // "01 03 ..."
// address, function, byte count, data, CRC.
QByteArray ReadReply(std::uint8_t function, const QByteArray& data, std::uint8_t address = 1);
// A function-3 reply: the four leading bytes, then the value.
QByteArray HoldingReply(const QByteArray& value, std::uint8_t address = 1);
QByteArray WithCrc(const QByteArray& body);

class ControllerTest : public SornTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

struct StepRun {
    int opened = 0;
    int closedByItself = 0;   // within the runner's wait
};

// COM1 of the program folder: edition 9, no wake-up burst, no waits.
class ControllerLine {
public:
    explicit ControllerLine(int repeats = 3);
    ~ControllerLine();
    ControllerLine(const ControllerLine&) = delete;
    ControllerLine& operator=(const ControllerLine&) = delete;

    StepRun run;
    // Called with each window after it is shown, before the runner waits.
    std::function<void(QDialog&)> onShown;
    QStringList launched;

private:
    std::map<QString, std::function<void(const QVariant&)>> m_launchers;
    std::function<int(QDialog&)> m_prevRunner;
};
