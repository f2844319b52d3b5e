/*
 * Gives each test a known starting point and a way to feed in parameters. ClassicTest wipes the
 * global state and hook tables that the code under test shares, both before and after a test.
 * ParamImage builds a parameter image in memory, and its decode() passes that image to the
 * decoder, whose results land in the global state.
 */
#pragma once
// A fresh classic state, an empty corrector-window view, fresh archive grids and
// the classic hooks registered for every test.

#include <QByteArray>
#include <QString>
#include <cstring>
#include <vector>

#include "classic/ArchiveGrid.h"
#include "classic/ClassicHooks.h"
#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ParamMemory.h"
#include "common/DateUtil.h"
#include "link/LinkHooks.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "support/Support.h"

class ClassicTest : public SornTest {
protected:
    ClassicTest()
    {
        // clean() empties the hook tables, so registering before it would lose the hooks.
        clean();
        RegisterClassicLayoutHooks();
        RegisterClassicParamHooks();
    }
    ~ClassicTest() override { clean(); }

    static void clean()
    {
        ResetClassicState();
        CorrWin().clear();
        CorrWin().setListener({});
        CorrectGrids() = ArchiveGrids{};
        ClassicSeam() = ClassicSeams{};
        Hooks() = ShellHooks{};
        LinkHook() = LinkHooks{};
        SetCorrectorFieldsHook({});
    }

    static QString header(ArchiveKind kind, int col) { return CorrectGrids().grid(kind).cell(0, col); }
    static int width(ArchiveKind kind, int col) { return CorrectGrids().grid(kind).colWidth(col); }

    static void setLanguage(int l) { St().LanguageIndex = std::uint8_t(l); }
};

// A parameter memory image built word by word.
struct ParamImage {
    QByteArray bytes = QByteArray(ParamWords * 4, '\0');

    ParamImage& byte(int w, int b, std::uint8_t v)
    {
        bytes[4 * w + b] = char(v);
        return *this;
    }
    // Stores the low byte first: u32(99, 77) puts 4D 00 00 00 at bytes 396 to 399.
    ParamImage& u32(int w, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[4 * w + i] = char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    ParamImage& real(int w, float v)
    {
        std::memcpy(bytes.data() + 4 * w, &v, 4);
        return *this;
    }
    ParamImage& text(int firstWord, const QByteArray& t)
    {
        // Pads to 32 bytes with spaces and cuts longer text, so exactly eight words are written.
        const QByteArray padded = t.leftJustified(32, ' ', true);
        for (int i = 0; i < 32; ++i)
            bytes[4 * firstWord + i] = padded[i];
        return *this;
    }
    // A block is 64 words, so word 99 travels in block 1.
    QByteArray block(int b) const { return bytes.mid(256 * b, 256); }

    // Decodes the three blocks as a transfer unit feeds them.
    void decode() const
    {
        St().ParBlockLen = 0;
        for (int b = 0; b < 3; ++b)
            DecodeParamBlock(block(b), true);
    }
};
