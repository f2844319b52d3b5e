#pragma once
// The image reads of a newer device, one step per call from the read
// window's loop until NcLine().ExchDone: the whole image from the transfer
// unit into the page file, and the head pages 0-4 from the corrector line.
// Replies arrive between the calls; a waiting step only looks at the flags.

#include <functional>

struct ImageReadState {
    int EEpStep = 0;        // the transfer-unit read
    int NcStepSaved = 0;    // where the corrector-line read goes on after the module pause
};
ImageReadState& ImgRead();

// Steps the read windows and tests look at.
namespace QvuStep {
enum : int { PortError = 30, NoImage = 90, FileError = 95 };
}
namespace CorrStep {
enum : int { PortError = 30, ExchangeError = 40, FileError = 45, EditionRefused = 50, ModulePause = 60,
             ModuleWait = 61 };
}

void ReadQvuImageStep();
void ReadCorrImageStep();

// What the read calls in the exchange window: the device line of a regime
// (1 transfer unit, 4 programmable parameters).
struct ImageReadHooks {
    std::function<void(int regime)> ShowRegimeLine;
};
ImageReadHooks& ImgReadHook();

// The communication module's pause of a corrector-line read: while the
// module link asks for it the read hands the line to the module dialog and
// goes on at `resumeStep` once the module is back.
bool ModulePauseWanted();
struct ModulePauseSteps {
    int pause, wait, error;
};
void ModulePauseStep(int& step, const ModulePauseSteps& steps, int resumeStep);

// The edition refusal: "ПО "<program file>" не поддерживает работу с устройством!".
void ShowEditionRefusal();
