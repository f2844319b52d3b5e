#pragma once
// A program folder with the store open, a corrector with some tables and its
// parameter file, and one modal runner that answers the file dialogs, runs
// each pack window to its end and lets a test drive the other windows.

#include "DbFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/Win1251.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/ParamFile.h"
#include "database/WRfBD.h"
#include "platform/ModalRunner.h"
#include "shell/WindowDefaults.h"
#include "support/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <map>

// Every file under the program folder but pack/ and Current/, with its bytes.
inline std::map<QString, QByteArray> ProgramFiles(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size());
        if (rel.startsWith(QLatin1String("pack/")) || rel.startsWith(QLatin1String("Current/")))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files[rel] = f.readAll();
    }
    return files;
}

class PackJobTest : public DbTest {
protected:
    QString typed;                 // what the next file dialog gets
    QStringList dialogs, shown;    // file dialogs, other windows handed to the runner
    std::map<QString, std::function<void(QDialog&)>> drive;
    std::vector<int> configurators;   // modes the configurator was asked for

    void SetUp() override
    {
        DbTest::SetUp();
        ResetWindowDefaults();
        St().LanguageIndex = 2;
        QDir().mkpath(folder.path("Current"));
        CorrWin().clear();
        ResetClassicState();
        CorrView& v = CorrWin();
        v.setText("StaticText1", shownNumber);
        v.setText("StaticText2", "Корректор  r44s 2264");
        v.setText("ComboBox2", "СОРН-2.01 - 2264");
        v.setText("MaskEdit1", "01.03.2024");
        v.setText("MaskEdit2", "10:00");
        DbHook().ShowEdCorBD = [this](int mode) { configurators.push_back(mode); };
        SetModalRunner([this](QDialog& d) { return run(d); });
    }
    void TearDown() override
    {
        SetModalRunner({});
        Pack() = PackState{};
        St().GroupFileWinOpen = false;
        CorrWin().clear();
        ResetClassicState();
        DbTest::TearDown();
    }

    int run(QDialog& d)
    {
        if (auto* f = qobject_cast<QFileDialog*>(&d)) {
            dialogs << f->objectName();
            return typed.isEmpty() ? 0 : TypeIntoFileDialog(*f, typed);
        }
        shown << d.objectName();
        if (auto* w = qobject_cast<TfWR_fBD*>(&d)) {
            w->Timer_Init->setInterval(0);
            w->Timer_StepPack->setInterval(0);
        }
        d.show();
        if (auto it = drive.find(d.objectName()); it != drive.end())
            it->second(d);
        if (qobject_cast<TfWR_fBD*>(&d)) {
            EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 20000));
        }
        if (d.isVisible())
            d.reject();
        return d.result();
    }

    // A registered corrector numbered `number` with its parameter file and the
    // tables of `kinds`, each with its placeholder record.
    QString makeCorrector(const QString& number, std::initializer_list<int> kinds)
    {
        shownNumber = number;
        CorrWin().setText("StaticText1", number);
        St().ModelName = QStringLiteral("СОРН-2.01");
        EXPECT_TRUE(BindDirectoryTable());
        EXPECT_TRUE(AddDirectoryRecord());
        const QString id = CurrentCorrectorId();
        EXPECT_FALSE(id.isEmpty());
        for (int kind : kinds)
            EXPECT_TRUE(BindAndCreate(kind, KindTablePath(kind, id)));
        EXPECT_TRUE(SaveCorrectorParamFile(id));
        CloseAllTables();
        return id;
    }
    // The pack of the corrector as the pack job writes it.
    QString packCorrector(const QString& id, const QString& rel)
    {
        Pack().PackCorrectorId = id;
        Pack().YbdFileName = folder.path(rel);
        QDir().mkpath(QFileInfo(Pack().YbdFileName).absolutePath());
        ShowWR_fBD(PackJobKind::Pack);
        return Pack().YbdFileName;
    }
    void unpack(const QString& path)
    {
        Pack().YbdReadName = path;
        ShowWR_fBD(PackJobKind::Unpack);
    }
    static QStringList tableFiles(const QString& id)
    {
        QStringList out;
        for (int k = 1; k <= PackMemberKinds; ++k)
            if (QFileInfo::exists(PackMemberPath(k, id)))
                out << PackMemberName(k, id);
        return out;
    }
};
