#pragma once
// What must hold before the game starts from the folders it was given: a data folder the game
// can write in, and shipped levels it can read. Without them the game would only play its
// built-in level and lose every save, so the start stops instead and says why.
#include <optional>
#include <string>

// Why `dir` cannot serve as the data folder (made when missing), or nothing.
std::optional<std::string> DataDirProblem(const std::string& dir);

// Why the shipped level map under the resource root, or one of the stage files it names,
// cannot be read, or nothing.
std::optional<std::string> ShippedLevelsProblem();

// Whether the resource root holds the game's first scene.
bool FirstSceneShipped();
