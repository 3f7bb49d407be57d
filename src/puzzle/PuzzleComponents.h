#pragma once
// Registers the puzzle's component types under their class names, so that templates can
// create them: TubeController, ColorChunk, VertexImage, VekGraphicRaycaster,
// ParticlePath, Rotate, RotateSelf, Animation_Rotate and the particle system. Called once at
// start-up (and by tests); registering again is harmless.

void RegisterPuzzleComponents();
