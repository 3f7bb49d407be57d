#pragma once
// Registers the pages' component types for templates and scenes: "StarItem", "ImgToggle" and
// "EscapeKey". Called once at start-up (and by tests); registering again is harmless.

void RegisterPageComponents();
