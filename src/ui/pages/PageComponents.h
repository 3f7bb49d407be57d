#pragma once
// Registers the pages' component types for templates: "StarItem" and "ImgToggle". Called once
// at start-up (and by tests); registering again is harmless.

void RegisterPageComponents();
