#include "diagnostics/CheatController.h"

#include <string>

#include "diagnostics/Debuger.h"
#include "diagnostics/StandInLog.h"

// STANDIN: logs once that the log viewer is not available.
void CheatController::InitCheatLogReporter() {
    StandInLog::NotAvailable("CheatController.InitCheatLogReporter");
}

// STANDIN: logs once that the console is not available.
void CheatController::Initialize() {
    StandInLog::NotAvailable("CheatController.Initialize");
}

// STANDIN: only logs the request until the console exists.
void CheatController::ShowOpenCheatBtn(bool isShow) {
    Debuger::Log("【CheatController】",
                 std::string("ShowOpenCheatBtn:") + (isShow ? "True" : "False"));
}
