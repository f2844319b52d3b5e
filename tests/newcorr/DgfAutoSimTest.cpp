// The automatic group write of a household meter against the simulated
// device on COM1: what goes over the wire in which order, how a refused item
// and a value that fails its check end the run, and when the list follows.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "link/NewCorLine.h"
#include "newcorr/CFilNC.h"
#include "newcorr/CFilNCWindow.h"
#include "newcorr/DgfWindows.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/ParamDict.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/WrRdEEp.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "sim/lib/NewCorrSim.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr quint32 kSerial = 4321;
// Parameter codes in step order: index i holds the code of step i + 1, so 47 belongs to step 1 and
// 82, at index 4, to step 5. The tests use the positions as well as the order, so a change to the
// group's sequence has to be repeated here.
const QList<int> kWriteOrder = {47, 45, 44, 46, 82, 15, 10, 9, 14, 16, 20, 22, 12, 13, 80, 11};

// Expectations are written in parameter codes and turned into register addresses through the
// dictionary, so they follow it when an address moves.
int regOf(int code) { return ParamDictEntry(FindParamByCode(code)).reg; }

class DgfAutoSim : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        setLine(true, "1000");
        St().Edition = 3;
        ImgRead() = {};
        Quiz() = {};
        RsNC() = {};
        Dgf() = {};
        DgfInput() = {};
        DeviceLists() = {};
        CorrWin().clear();
        Cls().MbAddrDefault = 1;
        // After each read the device list is rebuilt and the device's row chosen.
        RegisterDeviceListHooks();
        sim::NewCorrImageOptions options;
        options.serial = kSerial;
        options.config0 = 0x0081;   // a household meter
        device = std::make_unique<sim::NewCorrSim>(sim::BuildNewCorrImage(options));
        // The same number is put into DgfInput().password below. The two have to agree for the
        // run's password write to open the device.
        device->device().setPasswords(2468);
        QString error;
        ASSERT_TRUE(device->start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        // COM1 resolves to the simulated port through this link. It comes after start(), once the
        // port path exists, and after mkpath(), because QFile::link creates no folders.
        ASSERT_TRUE(QFile::link(device->portPath(), folder.path("Ports/COM1")));
        // Both lists grow together, so wire[i] and answers[i] are one exchange. The first test
        // relies on this when it looks up replies by the index of a request.
        QObject::connect(device.get(), &sim::NewCorrSim::exchanged, device.get(),
                         [this](const QByteArray& request, const QByteArray& reply, const QStringList&) {
                             wire << request;
                             answers << reply;
                         });
        // The name is recorded before anything runs, so launched keeps the order of the calls even
        // if one of them fails. The page read is carried out for real and the modem dialogue is
        // replaced by the seconds it would leave; other names, such as ShowListParDGF, are just
        // recorded.
        CorrHook().launch = [this](const QString& name, const QVariant& v) {
            launched << name;
            if (name == QLatin1String("ShowWrRdEEp"))
                ShowWrRdEEp(std::uint8_t(v.toInt()));
            else if (name == QLatin1String("ShowSetQNS"))
                St().ModRepeat = modemStopLeft;
        };
        // The one-command dialog as far as the line sees it: the request, its
        // end, the dialog closed.
        ParamCmdDialog().show = [] {
            const ParamCmdState& p = ParCmd();
            // Cleared before sending, or the flag left by the item before would end the wait at
            // once and the next command would start too early.
            NcLine().SpPWriteDone = false;
            const bool sent = p.ParWrite ? SendParamWrite(p.ParCode, p.ParWriteText) : SendParamRead(p.ParCode);
            if (sent)
                WaitUntil([] { return NcLine().SpPWriteDone; }, 5000);
            // Runs after a failed send or a timeout too, because the run continues from the closed
            // hook whatever became of the command.
            St().ParTableRead = false;
            CallHook(ParamCmdDialog().closed);
        };
        // Dialogs run a real event loop here. The timer rejects one that is still open after 60
        // seconds, so a stuck run ends in failed expectations and does not hang the test program.
        // With the dialog as its context, the timer does nothing once the dialog is destroyed.
        SetModalRunner([](QDialog& d) {
            QTimer::singleShot(60000, &d, [&d] { d.reject(); });
            return d.exec();
        });
        // With fromDevice set, the step values come from these fields and not from a customer row,
        // so no CSV file is needed.
        DgfGroupInput& in = DgfInput();
        in.fromDevice = true;
        in.account = "5550001112";
        in.customer = "Полтава";
        in.address = "ул.Соборна д.12 кв. 7";
        in.eic = "56XA00001";
        in.meterNumber = "88001";
        in.meterType = "Самгаз G4";
        in.kimp = "100";
        in.qmax = "6";
        in.qmin = "0.04";
        in.contractHour = "07:00";
        in.winterSummer = "ВКЛ.";
        in.qtrn = "0.6";
        in.qtrs = "0.008";
        in.meterOutput = "Самгаз";
        in.meter = "125";
        // The date and time fields stay unset, since the clock step takes the computer's time.
        in.clockFromPc = true;
        in.password = "2468";
    }
    // The timer, the open file and the hooks are program-wide and would outlive this fixture. The
    // file is closed before the simulated device goes.
    void TearDown() override
    {
        SetModalRunner({});
        CorrTimer().tErrRS_MB.stop();
        CloseLastQuizFile();
        device.reset();
        ParamCmdDialog() = {};
        ParCmd() = {};
        WrRdEEpHook() = {};
        ImgReadHook() = {};
        CorrWin().clear();
        DeviceLists() = {};
        Quiz() = {};
        RsNC() = {};
        Dgf() = {};
        DgfInput() = {};
        St().SettingsSaved = St().TmParSaved = false;
        St().ModRepeat = 0;
        NcLineTest::TearDown();
    }

    // The registers of the parameter writes on the wire, in their order.
    QList<int> writtenRegisters() const
    {
        // A Modbus write request holds the unit address, the function 0x10 and then the start
        // register, high byte first: 01 10 01 2C gives 0x012C, which is 300. The quint8 casts keep
        // a byte above 0x7F from turning negative. The password write is included.
        QList<int> regs;
        for (const QByteArray& r : wire)
            if (r.size() >= 4 && r[1] == 0x10)
                regs << ((quint8(r[2]) << 8) | quint8(r[3]));
        return regs;
    }
    QList<int> registersOf(const QList<int>& codes) const
    {
        QList<int> regs;
        for (int c : codes)
            regs << regOf(c);
        return regs;
    }
    // Gives an index into wire, which is valid for answers as well, or -1 when nothing was
    // written.
    int firstWriteAt() const
    {
        for (int i = 0; i < wire.size(); ++i)
            if (wire[i].size() >= 2 && wire[i][1] == 0x10)
                return i;
        return -1;
    }
    int lastWriteAt() const
    {
        // The cast to int makes the start -1 for an empty list, so the loop is skipped.
        for (int i = int(wire.size()) - 1; i >= 0; --i)
            if (wire[i].size() >= 2 && wire[i][1] == 0x10)
                return i;
        return -1;
    }

    std::unique_ptr<sim::NewCorrSim> device;
    QList<QByteArray> wire, answers;
    QStringList launched;
    // Copied into St().ModRepeat when ShowSetQNS is launched.
    int modemStopLeft = 0;
};

TEST_F(DgfAutoSim, ReadsEntersThePasswordWritesTheGroupInOrderAndReadsBack)
{
    FixedClock clock("17.12.2026 21:05:09");
    ShowWrAutoDGF();

    // mid() and not front(), so that a run which launched nothing fails the comparison and does
    // not read from an empty list.
    EXPECT_EQ(launched.mid(0, 1), QStringList{"ShowWrRdEEp"});
    EXPECT_EQ(launched.count("ShowWrRdEEp"), 2);
    EXPECT_EQ(launched.back(), "ShowListParDGF");
    EXPECT_FALSE(launched.contains("ShowSetQNS"));
    // Code 53, the password entry, goes ahead of the sixteen items, which makes 17 writes.
    EXPECT_EQ(writtenRegisters(), registersOf(QList<int>{53} + kWriteOrder));
    // The page read comes first, the head read after the last write.
    EXPECT_GT(firstWriteAt(), 0);
    EXPECT_LT(lastWriteAt(), int(wire.size()) - 1);
    // A Modbus refusal repeats the function code with its top bit set, so 0x10 comes back as 0x90
    // and the mask leaves 0x80. A reply under two bytes yields 0 and is not judged here.
    for (int i = firstWriteAt(); i <= lastWriteAt(); ++i)
        EXPECT_EQ(answers[i].size() >= 2 ? quint8(answers[i][1]) & 0x80 : 0, 0) << i;
    EXPECT_EQ(device->device().accessLevel(), 3);
    // The array has one slot more than the group because it is indexed by step number, which
    // starts at 1.
    EXPECT_EQ(Dgf().Failed, (std::array<bool, DgfGroupSize + 1>{}));
    // The values are the device's now: the clock set from the computer's.
    const qint64 set = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).secsTo(QDateTime(QDate(2026, 12, 17), QTime(21, 5)));
    // The time goes out as hours and minutes, so 21:05:09 arrives as 21:05:00 and that is the
    // lower bound. The 120 seconds above it leave room for the device clock running on during the
    // test.
    EXPECT_GE(qint64(device->device().clockSeconds()), set);
    EXPECT_LT(qint64(device->device().clockSeconds()), set + 120);
    EXPECT_TRUE(device->device().readValue(quint16(regOf(47))).startsWith("5550001112"));
    EXPECT_TRUE(device->device().readValue(quint16(regOf(82))).startsWith("56XA00001"));
    EXPECT_EQ(device->device().registerValue(quint16(regOf(14))), 88001u);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(DgfAutoSim, ARefusedItemIsMarkedFailedAndTheRestIsWritten)
{
    sim::FaultRule refuse;
    refuse.fault = sim::Fault::ModbusError;
    refuse.value = 0x18;
    // The fault is tied to the register of code 82, so the writes to the other registers are
    // answered normally.
    refuse.when = sim::NewCorrSim::ForRegister(quint16(regOf(82)));
    device->addFault(refuse);
    ShowWrAutoDGF();

    // The refused request was still sent, so its register stands in the list, and the items after
    // it follow as usual.
    EXPECT_EQ(writtenRegisters(), registersOf(QList<int>{53} + kWriteOrder));
    // Code 82 stands at index 4, so step 5 is the one mark expected.
    for (int step = 1; step <= DgfGroupSize; ++step)
        EXPECT_EQ(Dgf().Failed[std::size_t(step)], kWriteOrder[step - 1] == 82) << step;
    EXPECT_EQ(launched.back(), "ShowListParDGF");
    ASSERT_FALSE(msgs.boxes.empty());
    EXPECT_EQ(msgs.boxes.back().text,
              "Не записаны параметры ДГФ (нет ответа или отказ прибора): EIC");
}

TEST_F(DgfAutoSim, AValueThatFailsItsCheckEndsTheRunWithAnError)
{
    DgfInput().qmin = "abc";
    // The window has to exist before the run for the mark to have a place to appear. Its tInit is
    // stopped so that the delayed initialisation does not run inside the event loops of the run.
    TfWrPP_DGF group;   // the window whose error mark the run shows
    group.tInit->stop();
    ShowWrAutoDGF();

    // Written up to the item before, nothing for the refused value, no read-back.
    const int at = int(kWriteOrder.indexOf(9));
    // Code 9 is at index 7, so seven items precede it and eight writes are expected with the
    // password.
    EXPECT_EQ(writtenRegisters(), registersOf(QList<int>{53} + kWriteOrder.mid(0, at)));
    EXPECT_FALSE(group.lWinError->isHidden());
    EXPECT_EQ(launched.count("ShowWrRdEEp"), 1);
    EXPECT_FALSE(launched.contains("ShowListParDGF"));
    ASSERT_GE(msgs.boxes.size(), 2u);
    // Two boxes in this order: the check reports the bad value, then the run reports that it
    // stopped and at which item.
    EXPECT_TRUE(msgs.boxes[msgs.boxes.size() - 2].text.startsWith("Ошибка набора - "));
    EXPECT_EQ(msgs.boxes.back().text, "Запись ДГФ остановлена: значение не прошло проверку - Мин. расход газа");
}

TEST_F(DgfAutoSim, WithoutAChosenRowAfterTheReadBackNoListFollows)
{
    // The read-back leaves no device row chosen.
    CorrHook().launch = [this, prev = CorrHook().launch](const QString& name, const QVariant& v) {
        // The real read has to come first: it rebuilds the list and chooses a row, which would
        // undo an Index set earlier. It has also recorded the name by then, so the count is 2
        // during the read-back.
        prev(name, v);
        if (name == QLatin1String("ShowWrRdEEp") && launched.count("ShowWrRdEEp") == 2)
            DeviceLists().Index = -1;
    };
    ShowWrAutoDGF();
    // The password and all sixteen items: the missing row affects what follows the read-back, not
    // the writing.
    EXPECT_EQ(writtenRegisters().size(), 17);
    EXPECT_EQ(launched.count("ShowWrRdEEp"), 2);
    EXPECT_FALSE(launched.contains("ShowListParDGF"));
}

TEST_F(DgfAutoSim, TheModuleModemStopsFirstWhenTheOptionIsSet)
{
    // This flag puts the modem dialogue in front of the run. The other tests leave it false and
    // see no ShowSetQNS.
    St().SettingsSaved = true;
    struct Case {
        int left;          // seconds of the stop the module dialogue leaves
        bool failed;
        bool reads;
    };
    // Both cases leave 25 seconds, so TmParSaved alone decides. When it is true the run ends after
    // the dialogue, with no page read and nothing on the wire.
    for (const Case c : {Case{25, false, true}, Case{25, true, false}}) {
        launched.clear();
        wire.clear();
        modemStopLeft = c.left;
        St().TmParSaved = c.failed;
        ShowWrAutoDGF();
        ASSERT_FALSE(launched.isEmpty());
        EXPECT_EQ(launched.front(), "ShowSetQNS");
        EXPECT_EQ(launched.contains("ShowWrRdEEp"), c.reads);
        EXPECT_EQ(wire.isEmpty(), !c.reads);
    }
}

} // namespace
