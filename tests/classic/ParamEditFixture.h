#pragma once
// Parameter editing on a fresh classic state without a line: the parameters
// count as read (corrector 4321), the port is missing so a request goes
// nowhere but is kept as the frame sent last, and the newer correctors'
// requests are recorded.

#include "ClassicFixture.h"

#include "classic/ParamEdit.h"
#include "classic/ParamTable.h"
#include "classic/WrRdSpP.h"
#include "common/Checksum.h"
#include "link/ClassicFrames.h"
#include "shell/LinkSettings.h"

#include <vector>

class ParamEditTest : public ClassicTest {
protected:
    ParamEditTest()
    {
        St().LanguageIndex = 2;
        LinkCfg().ComboBox_nRS232 = QStringLiteral("COM1");   // no Ports/COM1: nothing leaves
        RegisterParamCmdHooks();
        NewCorParam().RequestParamRead = [this](int code) { newerReads.push_back(code); };
        NewCorParam().RequestParamWrite = [this](int code, const QString& v) { newerWrites.push_back({code, v}); };
        ParamCmdDialog().show = [this] { ++dialogs; };
    }
    ~ParamEditTest() override
    {
        NewCorParam() = {};
        ParamCmdDialog() = {};
        ParamEditHook() = {};
        ParCmd() = {};
    }

    // The parameters of corrector 4321 decoded into the window.
    void readParams(const std::function<void(ParamImage&)>& set = {})
    {
        img.u32(99, 4321).byte(2, 1, 1);   // pulse factor 10
        if (set)
            set(img);
        img.decode();
        FillCorrectorParams();
    }

    // A key in a field as its handler passes it; answers the key as it comes back.
    static int press(const QString& field, int key = VkEnter)
    {
        ParamFieldKeyDown(field, key);
        return key;
    }
    static void type(const QString& field, const QString& text) { CorrWin().setText(field, text); }

    // The frame sent last and whether one was sent since the last look.
    QByteArray sent()
    {
        const QByteArray f = St().LastRequest;
        St().LastRequest.clear();
        return f;
    }
    static QByteArray writeFrame(std::uint8_t code, const QByteArray& data)
    {
        return *BuildWriteFrame(1, ReqKind::Write, code, data);
    }
    static QByteArray readFrame(std::uint8_t code, std::uint8_t count = 6)
    {
        return BuildReadFrame(1, ReqKind::Command, code, count);
    }
    static QByteArray number4321() { return QByteArray::fromHex("e110"); }

    ParamImage img;
    std::vector<int> newerReads;
    std::vector<std::pair<int, QString>> newerWrites;
    int dialogs = 0;
};
