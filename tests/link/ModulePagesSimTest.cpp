// The module's page windows against the module simulator: the permission
// table read, written and kept in templates, the task-execution archive, the
// flow-computer settings and the port speeds, each opened as the module
// window opens it, after its version check.
#include "ModuleSimFixture.h"

#include "common/Checksum.h"
#include "link/CsdGprsForm.h"
#include "link/FlouTForm.h"
#include "link/ModulePageTexts.h"
#include "shell/Language.h"
#include "link/ModuleSequence.h"
#include "link/SetQnsForm.h"
#include "link/TaskArchive.h"
#include "link/TaskEExForm.h"
#include "shell/ModuleMakerData.h"
#include "sim/lib/SimFaults.h"
#include "support/Files.h"
#include "support/Fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <map>

namespace {
// The unlock rule both sides read from the maker data.
constexpr char UnlockLine[] = "K=0,15,40,41,70,8,7\r\n";

// A cell with no item reads as an empty string, so the hour checks below can use isEmpty() for a
// cell that was never filled as well as for one holding blank text.
QString cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
} // namespace

// Windows are driven by scripts. A test stores a function in `in` under a dialog's object name,
// and `during` runs it when that dialog is handed over. Scripts may nest: the flow window's script
// opens the port window, whose own script then runs inside it. What happened is judged afterwards
// from the simulator's requests and pages, the message boxes and the shared state.
class PageWindows : public ModuleSimTest {
protected:
    void SetUp() override
    {
        ModuleSimTest::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // asked for here before the folder and the simulator are used.
        if (HasFatalFailure())
            return;
        folder.write(ModMakerFile, UnlockLine);
        module.setProgramFolder(folder.path());
        // Bytes the simulator takes for no request end up in `stray`, where the port-speed test
        // looks for the wake-up burst.
        QObject::connect(&module, &sim::ModuleSim::ignored, [this](const QByteArray& b, const QString&) { stray += b; });
        // The lookup uses find(), not operator[], because operator[] would add an empty function
        // for an unscripted window, and calling that throws. A dialog without a script is left to
        // itself, which some tests rely on.
        during = [this](QDialog& d) {
            const auto it = in.find(d.objectName());
            if (it != in.end())
                it->second(d);
        };
    }

    // The module window's way in: the kind's version check in the polling
    // window, then the window it leads to.
    void openAfter(std::uint8_t kind, std::function<void()> open)
    {
        bool shown = false;
        // The zero timer defers open() until the hook has returned to the event loop, so the new
        // window does not start inside the version check's own call. `shown` turns true only after
        // open() has returned.
        const auto later = [&] { QTimer::singleShot(0, [&] { open(); shown = true; }); };
        ModHook().StartCsdGprsTable = later;
        ModHook().StartFlowSettings = later;
        ModHook().StartTaskArchive = later;
        ShowSetQNS(kind);
        // The result of the wait is not checked here. When no hook is called, as a test of a
        // refused version expects, openAfter comes back after the time limit and the test's own
        // checks decide.
        WaitUntil([&] { return shown; }, 20000);
    }

    // The permission table's progress windows count seconds fast.
    void fastProgress()
    {
        // The step timer goes to 20 ms. This takes up the script slot of the progress window, and
        // the cast relies on that object name belonging to this class.
        in["fWrRd_CSD_GPRS"] = [](QDialog& d) { static_cast<TfWrRd_CSD_GPRS&>(d).tStep->setInterval(20); };
    }

    // The flow-computer window once its settings are read, then its port-speed window.
    void portsFromFlowWindow()
    {
        // The wait is for the code "AB", padded to four characters, so this helper needs the page
        // 192 that FlowWindow::SetUp loads. The script for the port window must be stored under
        // its own name before the windows are opened. The flow window is rejected after trigger()
        // returns.
        in["fFlouT"] = [](QDialog& d) {
            auto& w = static_cast<TfFlouT&>(d);
            ASSERT_TRUE(WaitUntil([&] { return w.leCodeIdentif->text() == "AB  "; }, 5000));
            w.miRS232->trigger();
            w.reject();
        };
    }

    // Reads of the port page the module took.
    int portReads() const
    {
        // A read request starts with the page number, low byte first, so page 5 is 05 00. The
        // length is given explicitly because a plain literal would end at its zero byte.
        int n = 0;
        for (const QByteArray& p : payloadsOf(204))
            n += p.startsWith(QByteArray("\x05\x00", 2)) ? 1 : 0;
        return n;
    }
    // Matches a raw request, not a payload: byte 31 is the command and byte 32 the low byte of the
    // page. A request of 33 bytes or less counts as command 0, so the && stops before r[32] is
    // read.
    static bool isPortRead(const QByteArray& r) { return quint8(r.size() > 33 ? r[31] : 0) == 204 && quint8(r[32]) == 5; }

    // Keyed by the dialog's object name. A script stays until it is replaced, so a test that opens
    // a second window of the same kind must store a new one first.
    std::map<QString, std::function<void(QDialog&)>> in;
    QByteArray stray;
};

TEST_F(PageWindows, PermissionTableIsReadEditedAndWritten)
{
    // The page starts with a timeout of 90 and one entry, so row 0 shows read data and row 1 shows
    // how an empty entry looks.
    module.setPage(199, sim::ModulePermissionPage(90, {{"0501234567", "10.0.0.1", "502"}}));
    fastProgress();
    in["fCSD_GPRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfCSD_GPRS&>(d);
        // The window reads the table by itself after it opens. The phone number appearing in the
        // grid is the sign that the read is over.
        ASSERT_TRUE(WaitUntil([&] { return cell(w.sgCSD_GPRS, 0, 1) == "0501234567"; }, 5000));
        EXPECT_EQ(w.leTime_Out->text(), "90");
        EXPECT_EQ(cell(w.sgCSD_GPRS, 0, 3), "502");
        EXPECT_EQ(cell(w.sgCSD_GPRS, 1, 1), "-\"-");
        w.sgCSD_GPRS->item(1, 1)->setText("0671112233");
        w.sgCSD_GPRS->item(1, 2)->setText("10.0.0.2");
        w.sgCSD_GPRS->item(1, 3)->setText("503");
        w.leTime_Out->setText("25");
        // Drops the version check and the opening read, so that the requests examined after the
        // window closes are those of the two writes alone.
        module.clearRequests();
        w.miWrite->trigger();
        // The entered 25 is replaced in the field itself, and the same 60 must then be found in
        // byte 8 of the module's page.
        EXPECT_EQ(w.leTime_Out->text(), "60");
        // A second write draws fresh words that the module takes as well.
        w.miWrite->trigger();
        w.reject();
    };
    openAfter(QnsKind::CsdGprsVersion, [] { ShowCSD_GPRS(); });

    // Each write is a pair, 202 and then 203. Requests 0 and 2 are therefore the two 202 requests,
    // and their payloads must differ because the words are drawn anew for each write.
    EXPECT_EQ(module.codes(), (QList<quint8>{202, 203, 202, 203}));
    ASSERT_EQ(module.requests().size(), 4);
    EXPECT_EQ(module.requests()[0].raw.size(), 160);
    EXPECT_NE(module.requests()[0].payload, module.requests()[2].payload);
    const QByteArray page = module.page(199);
    EXPECT_EQ(quint8(page.at(8)), 60);
    // An entry is 10 characters of phone, 15 of address and 5 of port, padded with blanks,
    // followed by a two-byte CRC: 32 bytes in all. Entry 1 starts at 41, so entry 0 starts at 9,
    // and sixteen entries end at 9 + 16 * 32 = 521. The seven zeros from there complete the
    // 528-byte page.
    EXPECT_EQ(page.mid(41, 30), "0671112233" "10.0.0.2       " "503  ");
    EXPECT_EQ(page.mid(71, 2), AppendCrc16(page.mid(41, 30)).right(2));
    EXPECT_EQ(page.mid(521), "0000000");
    // Each write shows two boxes, the question and then the result, so the results are boxes 1 and
    // 3.
    ASSERT_EQ(msgs.boxes.size(), 4u);
    EXPECT_TRUE(msgs.boxes[0].text.contains("Запись таблицы разрешений \"CSD-GPRS\""));
    EXPECT_EQ(msgs.boxes[1].text, "ЗАПИСЬ НОРМА");
    EXPECT_EQ(msgs.boxes[3].text, "ЗАПИСЬ НОРМА");
    EXPECT_FALSE(St().RxToModule);
    EXPECT_FALSE(St().CsdGprsSupported);
}

TEST_F(PageWindows, PermissionWriteWithoutThePageAcknowledgedIsAFailure)
{
    // Only command 203 goes unanswered. The 202 before it is still acknowledged, so the write gets
    // as far as sending the page.
    module.addFault({sim::Fault::Silent, -1, -1, sim::ModuleSim::ForCommand(203)});
    fastProgress();
    in["fCSD_GPRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfCSD_GPRS&>(d);
        // The opening read has to be over before the write starts: the start timer has stopped and
        // the progress window is no longer a child of this one. Clearing the boxes afterwards
        // leaves only the messages of the write.
        ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive() && !w.findChild<TfWrRd_CSD_GPRS*>(); }, 5000));
        msgs.boxes.clear();
        w.miWrite->trigger();
        w.reject();
    };
    openAfter(QnsKind::CsdGprsVersion, [] { ShowCSD_GPRS(); });
    EXPECT_EQ(payloadsOf(202).size(), 1);
    EXPECT_EQ(payloadsOf(203).size(), 3);   // sent and repeated, never answered
    // The question comes first and the error second; no success message may appear.
    ASSERT_EQ(msgs.boxes.size(), 2u);
    EXPECT_EQ(msgs.boxes[1].text, "ОШИБКА ОБМЕНА: модуль не отвечает");
}

TEST_F(PageWindows, PermissionTemplateSavedUnderItsOwnExtensionAndLoaded)
{
    in["fCSD_GPRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfCSD_GPRS&>(d);
        ASSERT_TRUE(WaitUntil([&] { return !w.findChild<TfWrRd_CSD_GPRS*>() && !w.tInit->isActive(); }, 5000));
        w.sgCSD_GPRS->item(0, 1)->setText("0501234567");
        w.sgCSD_GPRS->item(0, 2)->setText("10.0.0.1");
        w.sgCSD_GPRS->item(0, 3)->setText("502");
        // Row 1 is emptied by hand, so the template holds a blank entry, which must come back as
        // the empty mark when it is loaded.
        for (int c = 1; c <= 3; ++c)
            w.sgCSD_GPRS->item(1, c)->setText("");
        w.leTime_Out->setText("45");
        msgs.boxes.clear();
        {
            FileDialogAnswers answers;
            // A name typed with another extension is saved as .csg, and no file may appear under
            // the typed name.
            answers.typed = folder.path("Work/x.txt");
            w.miSave->trigger();
            EXPECT_EQ(answers.proposed, QStringList{"sc.csg"});
            EXPECT_EQ(answers.startFolders, QStringList{QDir(folder.path("Work")).absolutePath()});
        }
        EXPECT_TRUE(folder.exists("Work/x.csg"));
        EXPECT_FALSE(folder.exists("Work/x.txt"));
        EXPECT_EQ(msgs.texts(), QStringList{"ФАЙЛ СЦЕНАРИЯ ЗАПИСАН"});
        // Saving again asks first; No leaves the file.
        msgs.answer = MsgResult::No;
        // The field now differs from the file, so finding 45 still on the first line proves that
        // the answer No left the file untouched.
        w.leTime_Out->setText("99");
        {
            FileDialogAnswers answers;
            answers.typed = folder.path("Work/x.csg");
            w.miSave->trigger();
        }
        EXPECT_EQ(msgs.texts().last(), "Файл \"" + folder.path("Work/x.csg") + "\" уже существует, перезаписать?");
        EXPECT_TRUE(folder.read("Work/x.csg").startsWith("45\r\n"));
        // Takes back the No, so that questions asked later get the default answer again.
        msgs.answer.reset();

        // The fields are emptied first, so the values checked after loading can only have come
        // from the file.
        w.sgCSD_GPRS->item(0, 1)->setText("");
        w.leTime_Out->setText("");
        {
            FileDialogAnswers answers;
            answers.typed = folder.path("Work/x.csg");
            w.miLoad->trigger();
        }
        EXPECT_EQ(w.leTime_Out->text(), "45");
        EXPECT_EQ(cell(w.sgCSD_GPRS, 0, 1), "0501234567");
        EXPECT_EQ(cell(w.sgCSD_GPRS, 0, 2), "10.0.0.1");
        EXPECT_EQ(cell(w.sgCSD_GPRS, 1, 1), "-\"-");
        w.reject();
    };
    openAfter(QnsKind::CsdGprsVersion, [] { ShowCSD_GPRS(); });
}

// What the module receives is measured after encoding: a character the code
// page cannot hold goes as one "?" and the entries behind it stay in place.
TEST_F(PageWindows, PermissionEntriesAreMeasuredAsTheModuleReceivesThem)
{
    fastProgress();
    in["fCSD_GPRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfCSD_GPRS&>(d);
        // No page is set in this test: the number awaited in row 1 is already in the simulator's
        // own permission page.
        ASSERT_TRUE(WaitUntil([&] { return cell(w.sgCSD_GPRS, 1, 1) == "0671112233"; }, 5000));
        // The character outside the code page takes two UTF-16 units but goes out as one "?". The
        // phone is thus 11 units in the window and 10 bytes on the line, exactly the width of its
        // field. The literal is split because the digits after \x80 would otherwise be read as
        // part of the escape.
        w.sgCSD_GPRS->item(0, 1)->setText(QString::fromUtf8("05\xF0\x9F\x98\x80" "1234567"));
        w.sgCSD_GPRS->item(0, 2)->setText(QString::fromUtf8("10.0.0.\xF0\x9F\x98\x80"));
        w.miWrite->trigger();
        // Clearing the cell before reading back makes the number checked below evidence of the new
        // read and not of old grid text.
        w.sgCSD_GPRS->item(1, 1)->setText("");
        w.miRead->trigger();
        EXPECT_EQ(cell(w.sgCSD_GPRS, 0, 1), "05?1234567");
        EXPECT_EQ(cell(w.sgCSD_GPRS, 0, 2), "10.0.0.?");
        EXPECT_EQ(cell(w.sgCSD_GPRS, 1, 1), "0671112233");
        w.reject();
    };
    openAfter(QnsKind::CsdGprsVersion, [] { ShowCSD_GPRS(); });
    ASSERT_EQ(payloadsOf(203).size(), 1);
    // Two bytes and then the full 528-byte page. An entry measured in UTF-16 units would shift or
    // lengthen what follows it.
    EXPECT_EQ(payloadsOf(203)[0].size(), 2 + 528);
    // The simulator's own reader takes the page apart, so the check does not depend on the
    // window's way of decoding it.
    const auto table = sim::ReadPermissionPage(module.page(199));
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->entries[0]);
    EXPECT_EQ(table->entries[0]->phone, "05?1234567");
    EXPECT_EQ(table->entries[0]->ip, "10.0.0.?");
    ASSERT_TRUE(table->entries[1]);
    EXPECT_EQ(table->entries[1]->phone, "0671112233");
    EXPECT_EQ(module.page(199).mid(521), "0000000");
    EXPECT_TRUE(msgs.texts().contains("ЗАПИСЬ НОРМА"));
}

// The unlock rule is the first K line of the maker data, as the module takes
// it; without one, or when that line is broken, nothing is sent and the user
// is told why.
TEST_F(PageWindows, UnlockRuleIsTheFirstKLineOfTheMakerData)
{
    const QString noRule = "Нет правила контрольного слова в данных производителя модуля (Work/TixVar.000): "
                           "таблица разрешений не записана";
    struct Case {
        const char* what;
        QByteArray file;
        QList<quint8> wire;
        QString message;
        MsgIcon icon;
    };
    // In the second case the later K line carries other numbers, so the write succeeds only if the
    // window uses the first one, as the module does. In the third the first K line is cut short
    // and a complete one follows, which must not be used in its place.
    const Case cases[] = {
        {"no K line", "G=90\r\n", {}, noRule, MsgIcon::Error},
        {"a later line does not count", QByteArray(UnlockLine) + "K=1,14,40,41,60,4,3\r\n", {202, 203},
         "ЗАПИСЬ НОРМА", MsgIcon::Information},
        {"a broken first line", "K=0,15,40\r\n" + QByteArray(UnlockLine), {},
         "Ошибочная строка правила контрольного слова в данных производителя модуля (Work/TixVar.000), "
         "таблица разрешений не записана: K=0,15,40",
         MsgIcon::Error},
    };
    fastProgress();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is rewritten before the window opens, so each case starts with its own maker
        // data.
        folder.write(ModMakerFile, c.file);
        QList<quint8> wire;
        in["fCSD_GPRS"] = [&](QDialog& d) {
            auto& w = static_cast<TfCSD_GPRS&>(d);
            ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive() && !w.findChild<TfWrRd_CSD_GPRS*>(); }, 5000));
            module.clearRequests();
            msgs.boxes.clear();
            w.miWrite->trigger();
            // The codes are copied right after the write, while the window is still open, so the
            // list holds nothing but what the write itself sent.
            wire = module.codes();
            w.reject();
        };
        openAfter(QnsKind::CsdGprsVersion, [] { ShowCSD_GPRS(); });
        EXPECT_EQ(wire, c.wire);
        // The question is asked even when there is no usable rule, so the reason is the second box
        // in each case.
        ASSERT_EQ(msgs.boxes.size(), 2u);
        EXPECT_EQ(msgs.boxes[1].text, c.message);
        EXPECT_EQ(msgs.boxes[1].icon, c.icon);
    }
}

// Opens the archive of a module whose echo gives the numbers 1234, 5 and 7. They name the task
// file used throughout: 05_07_001234.tsk. With the base page at 0, an hour's record lies on page
// 20 + hour.
class TaskWindow : public PageWindows {
protected:
    void SetUp() override
    {
        PageWindows::SetUp();
        module.setEcho({0, 1234, 5, 7});
        module.setTaskDay(0);
    }
    // The window ready, then its read of today's hours to the end.
    static void readToday(TfTaskEEx& w)
    {
        // ASSERT needs a function returning void and leaves only this helper when it fails, so the
        // calling script goes on after it.
        ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive(); }));
        QTest::mouseClick(w.rxStartRdTaskEEx, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([] { return St().TaskReadDone; }, 8000));
    }
    // As a member it is built before SetUp runs, so the time is already fixed when the simulator
    // is prepared and the windows open.
    FixedClock clock{"15.03.2025 17:00:00"};
};

TEST_F(TaskWindow, HoursAreReadIntoTheGridAndTheTaskFile)
{
    in["fTaskEEx"] = [&](QDialog& d) {
        auto& w = static_cast<TfTaskEEx&>(d);
        ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive(); }));
        module.clearRequests();
        QTest::mouseClick(w.rxStartRdTaskEEx, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([] { return St().TaskReadDone; }, 8000));
        EXPECT_EQ(w.sgTaskEEx->horizontalHeaderItem(7)->text(), "6");
        for (int hour = 0; hour < 24; ++hour) {
            const bool read = hour >= 6 && hour <= 15;
            // Column 0 holds no hour, so an hour is found in column hour + 1. With the clock at
            // 17:00 the window's own range covers hours 6 to 15, and the other columns must stay
            // empty.
            EXPECT_EQ(cell(w.sgTaskEEx, 0, hour + 1).isEmpty(), !read) << hour;
            if (read) {
                EXPECT_EQ(cell(w.sgTaskEEx, 5, hour + 1), QString::number(hour)) << hour;
            }
        }
        EXPECT_EQ(cell(w.sgTaskEEx, 0, 7), "15.03.24");
        EXPECT_EQ(cell(w.sgTaskEEx, 3, 7), "ЗС");
        EXPECT_EQ(cell(w.sgTaskEEx, 4, 7), "НС");

        // Backwards hours refuse; one hour reads one page.
        w.seStart->setValue(15);
        w.seStop->setValue(6);
        QTest::mouseClick(w.rxStartRdTaskEEx, Qt::LeftButton);
        EXPECT_EQ(msgs.texts(), QStringList{"Проверьте зону старт - стоп!!!"});
        // Taken after the refused attempt. The page list at the end shows as well that the refusal
        // sent nothing: it goes straight from page 35 to page 20.
        const int before = payloadsOf(204).size();
        w.seStart->setValue(0);
        w.seStop->setValue(0);
        QTest::mouseClick(w.rxStartRdTaskEEx, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([] { return St().TaskReadDone; }, 8000));
        EXPECT_EQ(payloadsOf(204).size(), before + 1);
        w.reject();
    };
    openAfter(QnsKind::TaskVersion, [] { ShowTaskEEx(); });

    QList<int> pages;
    // The first two payload bytes are the page number, low byte first: 1a 00 is page 26.
    for (const QByteArray& p : payloadsOf(204))
        pages << (quint8(p[0]) | quint8(p[1]) << 8);
    // Hours 6 to 15 are pages 26 to 35, and the later read of hour 0 alone is page 20.
    EXPECT_EQ(pages, (QList<int>{26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 20}));
    EXPECT_EQ(folder.read("TaskEEx/05_07_001234.tsk").size(), 528);   // the second read overwrote it
    EXPECT_FALSE(St().TaskWinOpen);
    EXPECT_FALSE(St().RxToModule);
}

TEST_F(TaskWindow, TaskFileHoldsTheRecordsAndOldFilesShowWholeRecordsOnly)
{
    in["fTaskEEx"] = [&](QDialog& d) {
        auto& w = static_cast<TfTaskEEx&>(d);
        ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive(); }));
        QTest::mouseClick(w.rxStartRdTaskEEx, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([] { return St().TaskReadDone; }, 8000));
        const QByteArray file = folder.read("TaskEEx/05_07_001234.tsk");
        // Ten hours at 528 bytes each. Every record keeps its page number in its first two bytes,
        // which is how a stored record finds its hour again.
        ASSERT_EQ(file.size(), 5280);
        EXPECT_EQ(file.mid(528, 2).toHex(), "1b00");   // the second record is page 27

        // Two whole records of hours 2 and 3 and a fragment.
        folder.write("TaskEEx/old.tsk", file.mid(0, 528).replace(0, 2, QByteArray("\x16\x00", 2)) +
                                            file.mid(528, 528).replace(0, 2, QByteArray("\x17\x00", 2)) + file.mid(0, 100));
        {
            FileDialogAnswers answers;
            answers.typed = folder.path("TaskEEx/old.tsk");
            QTest::mouseClick(w.rxRdOldTask, Qt::LeftButton);
        }
        ASSERT_TRUE(WaitUntil([&] { return !w.tRdTaskF->isActive(); }));
        // Hours 6 to 15 were in the grid from the live read. They must be gone now, so loading a
        // file has to clear the grid and not just add to it.
        for (int hour = 0; hour < 24; ++hour)
            EXPECT_EQ(cell(w.sgTaskEEx, 0, hour + 1).isEmpty(), hour != 2 && hour != 3) << hour;
        w.reject();
    };
    openAfter(QnsKind::TaskVersion, [] { ShowTaskEEx(); });
    // The fragment at the end is dropped without a message, because the file did hold whole
    // records.
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(TaskWindow, UnansweredPageEndsTheReadWithAMessage)
{
    // Each page read goes unanswered, so the archive read stops at its first page.
    module.addFault({sim::Fault::Silent, -1, -1, sim::ModuleSim::ForCommand(204)});
    in["fTaskEEx"] = [&](QDialog& d) {
        auto& w = static_cast<TfTaskEEx&>(d);
        ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive(); }));
        QTest::mouseClick(w.rxStartRdTaskEEx, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }, 8000));
        EXPECT_GE(w.PrBar_Wr->value(), 3);   // the request and its repeats
        w.reject();
    };
    openAfter(QnsKind::TaskVersion, [] { ShowTaskEEx(); });
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА ОБМЕНА: модуль не отвечает"});
    // The same page is sent three times and then given up. The remaining hours are not asked for,
    // and no record gets into the task file.
    EXPECT_EQ(payloadsOf(204).size(), 3);
    EXPECT_EQ(folder.read("TaskEEx/05_07_001234.tsk").size(), 0);
}

// A year whose archive lies at base page 3000.
class TaskWindowIn2026 : public TaskWindow {
protected:
    void SetUp() override
    {
        // The base SetUp sets the base page to 0, so 3000 has to be set after it. The second clock
        // is likewise built after the one in the base class.
        TaskWindow::SetUp();
        module.setTaskDay(3000);
    }
    FixedClock clock2026{"15.03.2026 17:00:00"};
};

TEST_F(TaskWindowIn2026, RecordsReadTodayShowAgainFromTheirFileInAFreshWindow)
{
    in["fTaskEEx"] = [&](QDialog& d) {
        auto& w = static_cast<TfTaskEEx&>(d);
        readToday(w);
        EXPECT_EQ(cell(w.sgTaskEEx, 5, 7), "6");
        w.reject();
    };
    openAfter(QnsKind::TaskVersion, [] { ShowTaskEEx(); });
    ASSERT_FALSE(payloadsOf(204).isEmpty());
    // Low byte first, d2 0b is 0bd2 hex = 3026: base page 3000, plus 20, plus hour 6.
    EXPECT_EQ(payloadsOf(204).first().toHex(), "d20b");   // 3026
    ASSERT_EQ(folder.read("TaskEEx/05_07_001234.tsk").size(), 5280);
    // Shorter than one 528-byte record, so this file has nothing to show.
    folder.write("TaskEEx/short.tsk", QByteArray(100, 'x'));

    // A window that read nothing live shows the stored hours by their pages.
    in["fTaskEEx"] = [&](QDialog& d) {
        auto& w = static_cast<TfTaskEEx&>(d);
        ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive(); }));
        {
            FileDialogAnswers answers;
            answers.typed = folder.path("TaskEEx/05_07_001234.tsk");
            QTest::mouseClick(w.rxRdOldTask, Qt::LeftButton);
        }
        ASSERT_TRUE(WaitUntil([&] { return !w.tRdTaskF->isActive(); }));
        for (int hour = 0; hour < 24; ++hour)
            EXPECT_EQ(cell(w.sgTaskEEx, 0, hour + 1).isEmpty(), hour < 6 || hour > 15) << hour;
        EXPECT_EQ(cell(w.sgTaskEEx, 5, 16), "15");
        EXPECT_TRUE(msgs.boxes.empty());
        // A file without one whole record says so.
        {
            FileDialogAnswers answers;
            answers.typed = folder.path("TaskEEx/short.tsk");
            QTest::mouseClick(w.rxRdOldTask, Qt::LeftButton);
        }
        ASSERT_TRUE(WaitUntil([&] { return !w.tRdTaskF->isActive(); }));
        w.reject();
    };
    openAfter(QnsKind::TaskVersion, [] { ShowTaskEEx(); });
    EXPECT_EQ(msgs.texts(), QStringList{"В файле нет записей архива заданий: " + folder.path("TaskEEx/short.tsk")});
}

// A module that passes the flow version check, with address 17, code "AB" and password "pass" on
// page 192. The shorter texts come back padded with blanks, the code to 4 characters and the
// password to 12.
class FlowWindow : public PageWindows {
protected:
    void SetUp() override
    {
        PageWindows::SetUp();
        module.setIdentification("TixU-52-10.44 FLOW");
        module.setEcho({0, 0, 52, 0});
        module.setPage(192, sim::ModuleFlowPage(17, "AB", "pass"));
    }
};

TEST_F(FlowWindow, SettingsAreReadAndWrittenWithTheirDefaults)
{
    in["fFlouT"] = [&](QDialog& d) {
        auto& w = static_cast<TfFlouT&>(d);
        ASSERT_TRUE(WaitUntil([&] { return w.leCodeIdentif->text() == "AB  "; }, 5000));
        EXPECT_EQ(w.seArdUGT->value(), 17);
        EXPECT_EQ(w.lePassWord->text(), "pass        ");
        EXPECT_TRUE(w.pBaza->isVisible());

        // Over-long fields are refused in the window.
        w.leCodeIdentif->setText("ABCDE");
        QTest::mouseClick(w.bWrPar, Qt::LeftButton);
        EXPECT_TRUE(payloadsOf(175).isEmpty());
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);

        msgs.boxes.clear();
        w.leCodeIdentif->clear();
        w.lePassWord->clear();
        w.seArdUGT->setValue(3);
        QTest::mouseClick(w.bWrPar, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }, 5000));
        EXPECT_EQ(msgs.texts(), QStringList{"запись \"OK\""});
        w.reject();
    };
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    ASSERT_EQ(payloadsOf(175).size(), 1);
    // The payload is one address byte, four of code and twelve of password. An empty code is sent
    // as "01" and an empty password as blanks. The literal is split because the digits of the code
    // would otherwise join the \x03 escape.
    EXPECT_EQ(payloadsOf(175)[0], QByteArray("\x03" "01  ") + QByteArray(12, ' '));
    EXPECT_EQ(module.page(192).mid(1, 1).toHex(), "03");
    EXPECT_FALSE(St().FlouTOpen);
    EXPECT_FALSE(St().RxToModule);
}

// The code and password are measured as the module receives them.
TEST_F(FlowWindow, SettingsAreMeasuredAfterEncoding)
{
    struct Case {
        const char* code;   // UTF-8
        QByteArray sent;
    };
    // Both codes fit into four bytes once encoded. Counting UTF-16 units would refuse the second
    // one.
    const Case cases[] = {
        {"A\xF0\x9F\x98\x80", "A?  "},
        {"ABC\xF0\x9F\x98\x80", "ABC?"},   // four characters, five UTF-16 units
    };
    in["fFlouT"] = [&](QDialog& d) {
        auto& w = static_cast<TfFlouT&>(d);
        ASSERT_TRUE(WaitUntil([&] { return w.leCodeIdentif->text() == "AB  "; }, 5000));
        for (const Case& c : cases) {
            w.leCodeIdentif->setText(QString::fromUtf8(c.code));
            w.lePassWord->setText("pass");
            msgs.boxes.clear();
            QTest::mouseClick(w.bWrPar, Qt::LeftButton);
            ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }, 5000));
            EXPECT_EQ(msgs.texts(), QStringList{"запись \"OK\""}) << c.code;
        }
        w.reject();
    };
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    const QList<QByteArray> writes = payloadsOf(175);
    ASSERT_EQ(writes.size(), 2);
    // 11 hex is 17, the address loaded in SetUp, which neither write changes. Page 192 must
    // finally hold the last code and password side by side from byte 3.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(writes[i], "\x11" + cases[i].sent + "pass        ") << i;   // the address as read
    EXPECT_EQ(module.page(192).mid(3, 16), "ABC?pass        ");
}

TEST_F(FlowWindow, OnlyTheFlowVariantOpensTheSettings)
{
    // Only the identification text changes; the echo still carries 52 from SetUp. The refusal
    // therefore rests on the text, and it must come before any page is read.
    for (const char* ident : {"TixU-51-10.44 FLOW", "TixU-05-10.44 FLOW"}) {
        SCOPED_TRACE(ident);
        module.setIdentification(ident);
        module.clearRequests();
        msgs.boxes.clear();
        openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
        EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА ВЕРСИИ ПО Tixa"});
        EXPECT_TRUE(payloadsOf(204).isEmpty());
        EXPECT_FALSE(St().FlouTOpen);
    }
}

TEST_F(FlowWindow, UnansweredReadClosesTheWindow)
{
    module.addFault({sim::Fault::Silent, -1, -1, sim::ModuleSim::ForCommand(204)});
    // There is no script for the flow window here, so nothing in the test closes it. It has to
    // close itself after the message, and the wait covers both.
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty() && !St().FlouTOpen; }, 8000));
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА COM порта"});
}

TEST_F(FlowWindow, PortSpeedsAreReadAndWritten)
{
    // The arguments are list positions and on/off states: 3 is 9600 and on for the corrector port,
    // 7 is 115200 and off for the external one.
    module.setPage(5, sim::ModulePortPage(3, true, 7, false));
    int rounds = 0;
    portsFromFlowWindow();
    in["fSetRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfSetRS&>(d);
        ASSERT_TRUE(WaitUntil([&] { return w.pBaza->isVisible(); }, 5000));
        EXPECT_EQ(w.cbRS_Cor->currentText(), "9600");
        EXPECT_TRUE(w.chRS_Cor->isChecked());
        EXPECT_EQ(w.cbRS_SeA->currentText(), "115200");
        EXPECT_FALSE(w.chRS_SeA->isChecked());

        // The same external speed: the line stays as it is.
        stray.clear();
        w.chRS_SeA->setChecked(true);
        w.miRecord->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !w.tWrRS->isActive(); }, 5000));
        // Something that must not happen cannot be waited for, so a burst is given 200 ms in which
        // to show up.
        QTest::qWait(200);
        EXPECT_FALSE(stray.contains(QByteArray(29, 0x55)));
        // A new one on a cable: reopened with the wake-up burst.
        w.cbRS_SeA->setCurrentIndex(5);
        w.miRecord->trigger();
        ASSERT_TRUE(WaitUntil([&] { return stray.contains(QByteArray(29, 0x55)); }, 5000));
        ++rounds;
        w.reject();
    };
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    // The counter is raised at the end of the script, so 1 proves that the port window opened and
    // that its script ran to the end.
    EXPECT_EQ(rounds, 1);
    const QList<QByteArray> writes = payloadsOf(193);
    ASSERT_EQ(writes.size(), 2);
    // Four bytes and a CRC: corrector speed 3, on, external speed 7, on. In the second write only
    // the third byte changes, to 5.
    EXPECT_EQ(writes[0].toHex(), AppendCrc16(QByteArray::fromHex("03010701")).toHex());
    EXPECT_EQ(writes[1].left(4).toHex(), "03010501");
    // The page keeps each value followed by its complement: 05 and then 05 ^ ff = fa.
    EXPECT_EQ(module.page(5).mid(11, 2).toHex(), "05fa");
    EXPECT_FALSE(St().SetRsOpen);
}

TEST_F(FlowWindow, PortPageWithABadCrcShowsNoSpeeds)
{
    QByteArray page = sim::ModulePortPage(3, true, 7, true);
    // One flipped bit, far from the speeds, with the CRC left as it was. The values and their
    // complements still agree, so only the CRC check can reject this page.
    page[200] = char(page[200] ^ 1);
    module.setPage(5, page);
    portsFromFlowWindow();
    in["fSetRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfSetRS&>(d);
        ASSERT_TRUE(WaitUntil([&] { return w.pBaza->isVisible(); }, 5000));
        EXPECT_EQ(w.cbRS_Cor->currentText(), "NO");
        EXPECT_EQ(w.cbRS_SeA->currentText(), "NO");
        // Not a read: nothing can be written from it.
        EXPECT_FALSE(w.miRecord->isEnabled());
        // A disabled action ignores trigger(), so this goes the way a shortcut would and must
        // still send nothing.
        w.miRecord->trigger();
        w.reject();
    };
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    EXPECT_TRUE(payloadsOf(193).isEmpty());
}

// A value whose complement does not match is shown as unknown; the write
// refuses until the user has chosen it.
TEST_F(FlowWindow, UnverifiedPortValuesAreNeverWritten)
{
    QByteArray page = sim::ModulePortPage(3, true, 7, false);
    // The stored speed 3 would need the complement fc, and the state 1 would need fe; 55 fits
    // neither.
    page[8] = char(0x55);    // the corrector speed's complement
    page[10] = char(0x55);   // the corrector port's on/off complement
    // The CRC is computed again over the first 526 bytes, so the page as a whole is accepted and
    // only the two complements are wrong.
    module.setPage(5, sim::WithModuleCrc(page.left(526)));
    portsFromFlowWindow();
    in["fSetRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfSetRS&>(d);
        ASSERT_TRUE(WaitUntil([&] { return w.pBaza->isVisible(); }, 5000));
        EXPECT_EQ(w.cbRS_Cor->currentIndex(), -1);
        EXPECT_EQ(w.chRS_Cor->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(w.cbRS_SeA->currentText(), "115200");
        EXPECT_TRUE(w.miRecord->isEnabled());

        // Only the external speed changed: refused, nothing sent.
        w.cbRS_SeA->setCurrentIndex(3);
        w.miRecord->trigger();
        w.cbRS_Cor->setCurrentIndex(4);
        w.miRecord->trigger();
        EXPECT_TRUE(payloadsOf(193).isEmpty());
        EXPECT_EQ(msgs.texts(), QStringList(2, "Не прочитано из модуля: выберите скорость и состояние каждого порта. "
                                               "Ничего не записано"));
        // Both chosen by the user: written.
        QTest::mouseClick(w.chRS_Cor, Qt::LeftButton);
        EXPECT_EQ(w.chRS_Cor->checkState(), Qt::Checked);
        w.miRecord->trigger();
        ASSERT_EQ(payloadsOf(193).size(), 1);
        w.reject();
    };
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    ASSERT_EQ(payloadsOf(193).size(), 1);
    // Corrector speed 4 and on, both chosen by the user, then external speed 3, also chosen, and
    // off as read from the page.
    EXPECT_EQ(payloadsOf(193)[0].left(4).toHex(), "04010300");
}

// F10 in the read: the request is not sent again and nothing can be written.
TEST_F(FlowWindow, StoppedPortReadWritesNothing)
{
    module.addFault({sim::Fault::Silent, -1, -1, isPortRead});
    portsFromFlowWindow();
    bool stopped = false;
    // The progress window opens inside the port window, so its script runs while the port window's
    // script is still waiting for `stopped`.
    in["fWrRd_Tixa"] = [&](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F10);
        stopped = true;
    };
    in["fSetRS"] = [&](QDialog& d) {
        auto& w = static_cast<TfSetRS&>(d);
        // The flag alone is not enough: it is set while the progress window still exists, so its
        // removal is awaited as well.
        ASSERT_TRUE(WaitUntil([&] { return stopped && !w.findChild<TfWrRd_Tixa*>(); }, 5000));
        QTest::qWait(2000);   // past two resend periods of a cable line
        EXPECT_FALSE(w.miRecord->isEnabled());
        w.miRecord->trigger();
        w.reject();
    };
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    EXPECT_TRUE(stopped);
    // One read means that the stop ended the repeats, and it must end them without an error box.
    EXPECT_EQ(portReads(), 1);
    EXPECT_TRUE(payloadsOf(193).isEmpty());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

// An answer that is not the page ends the read with its message.
TEST_F(FlowWindow, PortReadAnsweredWithoutThePageEndsWithItsMessage)
{
    struct Case {
        const char* what;
        sim::Fault fault;
        int value;
    };
    for (const Case& c : {Case{"short payload", sim::Fault::ShortPayload, 20},
                          Case{"another command", sim::Fault::WrongCommand, -1}}) {
        SCOPED_TRACE(c.what);
        module.addFault({c.fault, c.value, -1, isPortRead});
        bool portWindow = false;
        portsFromFlowWindow();
        // The script only notes that the window opened and does not reject it, so the window has
        // to close itself after the bad answer.
        in["fSetRS"] = [&](QDialog&) { portWindow = true; };
        msgs.boxes.clear();
        module.clearRequests();
        openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
        EXPECT_TRUE(portWindow);
        EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА ОБМЕНА: неверный ответ модуля"});
        EXPECT_FALSE(St().SetRsOpen);
        // Silence is answered with repeats, but a wrong answer ends the read at once, so there is
        // just one request.
        EXPECT_EQ(portReads(), 1);
        EXPECT_TRUE(payloadsOf(193).isEmpty());
        // Without this the fault of the first case would still be in force during the second.
        module.faults().clear();
    }
}

TEST_F(FlowWindow, UnansweredPortPageClosesThePortWindow)
{
    // Only page 5 goes unanswered. Page 192 must still be read, because the port window is reached
    // through a flow window that has its settings.
    module.addFault({sim::Fault::Silent, -1, -1, [](const QByteArray& r) {
                         return quint8(r.size() > 33 ? r[31] : 0) == 204 && quint8(r[32]) == 5;
                     }});
    bool portWindow = false;
    portsFromFlowWindow();
    in["fSetRS"] = [&](QDialog&) { portWindow = true; };
    openAfter(QnsKind::FlowVersion, [] { ShowFlouT(); });
    EXPECT_TRUE(portWindow);
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА COM порта"});
    EXPECT_FALSE(St().SetRsOpen);
}

// Every page window whole on a small screen in the three languages.
using PageWindowsFit = LinkTest;

TEST_F(PageWindowsFit, EveryWindowFitsInEveryLanguage)
{
    // The permission table reads the module at its start; here nothing answers.
    SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        // The index counts from 1 and the list of codes from 0: language 1 takes LangCodes[0],
        // which also ends the name of each picture.
        St().LanguageIndex = std::uint8_t(lang);
        const QString suffix = QString::fromLatin1(LangCodes[lang - 1]);
        const auto check = [&](QDialog& w, const char* name) {
            w.show();
            // The problems are joined into one string and compared with an empty one, so a failure
            // prints the whole list together with the window's name.
            EXPECT_EQ(FitProblems(&w, QSize(1280, 800)).join(u'\n').toStdString(), "") << name;
            SaveShot(&w, QString::fromLatin1(name) + u'_' + suffix);
        };
        TfCSD_GPRS table;
        // The start handlers are called directly, here and below, so a window is measured in its
        // prepared state without waiting for its timer.
        table.tInitTimer();
        check(table, "CSD_GPRS");
        // Declared after its parent on purpose: locals are destroyed in reverse order, so the
        // child leaves before `table` does. The other way round, the parent would delete an object
        // that lives on the stack.
        TfWrRd_CSD_GPRS progress(1, &table);
        progress.tStartTimer();
        check(progress, "WrRd_CSD_GPRS");
        TfTaskEEx task;
        task.tInitTimer();
        check(task, "TaskEEx");
        TfFlouT flow;
        check(flow, "FlouT");
        TfSetRS ports;
        // No page is read here, so the panel that appears after a read is shown by hand and the
        // other label hidden. That way the full content is measured.
        ports.pBaza->show();
        ports.lContrVers->hide();
        check(ports, "SetRS");
        TfWrRd_Tixa tixa(&ports);
        tixa.lBaner->setText(PgTx(PgText::PortsJobWrite));
        check(tixa, "WrRd_Tixa");
        table.reject();
        task.reject();
        flow.reject();
        ports.reject();
    }
    // The runner and the open-window flags belong to shared state that outlives these local
    // windows, so both are put back by hand for whatever runs next.
    SetModalRunner({});
    St().TaskWinOpen = St().FlouTOpen = St().SetRsOpen = false;
}
