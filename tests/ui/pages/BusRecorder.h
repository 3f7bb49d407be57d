// Counts the publications of the events the pages send and the clicks they report.
#pragma once

#include <string>
#include <vector>

#include "core/EventEnum.h"
#include "core/EventManager.h"

namespace pagestest {

// Listens to seven events for as long as it lives, counting six of them and keeping the published
// names of the seventh in order of arrival. Tests create it after opening a page, so whatever the
// opening publishes is left out, and then read the public members directly.
class BusRecorder {
  public:
    BusRecorder() {
        EventManager::Add(EventEnum::ResetGame, this, &BusRecorder::OnResetGame);
        EventManager::Add(EventEnum::BackUpStep, this, &BusRecorder::OnBackUpStep);
        EventManager::Add(EventEnum::AddEmptyTube, this, &BusRecorder::OnAddEmptyTube);
        EventManager::Add(EventEnum::ResetUndoNum, this, &BusRecorder::OnResetUndoNum);
        EventManager::Add(EventEnum::EnterNextLevel, this, &BusRecorder::OnEnterNextLevel);
        EventManager::Add(EventEnum::OpenTestMode, this, &BusRecorder::OnOpenTestMode);
        EventManager::Add(EventEnum::EverythingOperationListener, this, &BusRecorder::OnClick);
    }
    // Mirrors the constructor line by line with the same event, object and method. An entry left
    // behind would make the event manager call a destroyed object, so a new event needs a line in
    // both places.
    ~BusRecorder() {
        EventManager::Remove(EventEnum::ResetGame, this, &BusRecorder::OnResetGame);
        EventManager::Remove(EventEnum::BackUpStep, this, &BusRecorder::OnBackUpStep);
        EventManager::Remove(EventEnum::AddEmptyTube, this, &BusRecorder::OnAddEmptyTube);
        EventManager::Remove(EventEnum::ResetUndoNum, this, &BusRecorder::OnResetUndoNum);
        EventManager::Remove(EventEnum::EnterNextLevel, this, &BusRecorder::OnEnterNextLevel);
        EventManager::Remove(EventEnum::OpenTestMode, this, &BusRecorder::OnOpenTestMode);
        EventManager::Remove(EventEnum::EverythingOperationListener, this, &BusRecorder::OnClick);
    }
    // Registrations are tied to this address. A copy would receive no events, and its destructor
    // would remove listeners that were not added for it.
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;

    // The handlers only add, so each value is a total since construction.
    int resetGame = 0, backUpStep = 0, addEmptyTube = 0, resetUndoNum = 0, enterNextLevel = 0,
        openTestMode = 0;
    std::vector<std::string> clicks;

  private:
    void OnResetGame() { ++resetGame; }
    void OnBackUpStep() { ++backUpStep; }
    void OnAddEmptyTube() { ++addEmptyTube; }
    void OnResetUndoNum() { ++resetUndoNum; }
    void OnEnterNextLevel() { ++enterNextLevel; }
    void OnOpenTestMode() { ++openTestMode; }
    void OnClick(std::string name) { clicks.push_back(std::move(name)); }
};

}  // namespace pagestest
