#pragma once
// Registers the pages' component types for templates and scenes: "StarItem", "ImgToggle" and
// "EscapeKey", and the pages' listeners (ListenForGameEvents). Called once at start-up (and by
// tests); registering again is harmless.

void RegisterPageComponents();

// What the parts below the pages ask of them and of the sound, over the event bus: the result
// page and the rating dialog after a win (EventEnum::ShowResultView, GoToComment), the texts of
// open pages after a language change (ResetPagesLanguage), a tip of the level controller's hint
// (ShowTips), the volumes and the vibration of the player's settings (SetEffectVolume,
// SetMusicVolume, VibrateMediumImpact). Added once, for the
// whole run, by RegisterPageComponents; calling again is harmless.
void ListenForGameEvents();
