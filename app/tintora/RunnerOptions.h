#pragma once
// The command line of the tintora executable (windowed play and the headless runner).
#include <optional>
#include <string>
#include <vector>

struct RunnerOptions {
    bool headless = false;
    std::string script;          // "" = none, "-" = standard input
    int frames = 60;             // with no script
    double dt = 1.0 / 60.0;      // game seconds per frame (headless)
    std::string dataDir;         // "" = the desktop default
    std::string resources;       // "" = Resources beside the binary, else ../share/tintora
    std::string systemLanguage;  // "" = from LANG
    bool offline = false;
    int screenWidth = 0, screenHeight = 0;  // 0 = default for the mode
    std::string screenshots;                // "" = screenshots off
    int autoplay = 0;                       // levels to play by their stored solutions
    std::string settings;                   // settings file for the stand-ins
    std::string deepLink;                   // a deep link that arrives at start
    bool testScene = false;                 // show the engine test scene instead of the game
    std::string logLevel;                   // error|warning|info|debug; "" = default for the mode
};

// What the command line asks for: a session (options), the help or version text to print
// (text, status 0), or a usage error (error, status 2).
struct ParsedOptions {
    std::optional<RunnerOptions> options;  // empty when the arguments are bad or text is set
    std::string text;                      // --help / --version output
    std::string error;                     // one line: what is wrong
};

ParsedOptions ParseRunnerOptions(const std::vector<std::string>& args);
std::string RunnerHelpText();
// The script commands part of the help: the runner's built-in commands and the game's.
std::string RunnerCommandsHelp();
// "tintora VERSION" with the project's version.
std::string RunnerVersionText();
// "WIDTHxHEIGHT" in pixels, each from 1 to 16384; false (outputs untouched) otherwise.
bool ParseScreenSize(const std::string& text, int& width, int& height);
// A key code above 0 (SDL's numbering: 27 Esc); false (output untouched) otherwise.
bool ParseKeyCode(const std::string& text, int& code);
