#pragma once
// Registers the interface components of the game for templates, under their class names:
// "UnderLineText", "ExImage", "UISkewImage", "CheckSafeArea", "DragObject", "UIDepth",
// "UIScrollRect", and the engine's "InputField" (the engine's standard interface components
// are registered first). Called at start-up; registering again is harmless.
//
// Fields (all optional):
//   ExImage:       the fields of "Image", Radius, TriangleNum
//   UISkewImage:   the fields of "Image", offsetLeftButtom, offsetRightButtom, offsetLeftTop,
//                  offsetRightTop ([x, y, z])
//   CheckSafeArea: Panel {"ref": path} (default: its own rect)
//   DragObject:    DragTarget {"ref": path}
//   UIDepth:       order, isUI
//   UIScrollRect:  content {"ref"}, viewport {"ref"}, horizontal, vertical,
//                  movementType ("Unrestricted", "Elastic", "Clamped" or a number)
//   UnderLineText: none (its click callback is set from code)

void RegisterUIFrameworkComponents();
