#pragma once
// How the executable starts the game: every game component type is registered for the
// templates, then the first scene ("Scenes/Launch") is loaded, whose launch component runs the
// launch sequence at once. What the headless runner learns of the game is registered by the
// executable (app/tintora/hooks/) before this is called.

class GameStartup {
  public:
    static constexpr const char* cfg_FirstScene = "Launch";

    GameStartup() = delete;

    // The template type names of every game component (again is harmless).
    static void RegisterGameComponents();

    // False (logged) when the first scene cannot be loaded.
    static bool LoadFirstScene();
};
