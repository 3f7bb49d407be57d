#pragma once
// Registers the interface components under their class names for templates: "Canvas",
// "CanvasScaler", "CanvasGroup", "GraphicRaycaster", "Image", "PictureGroup" (no fields), "Text",
// "Button", "EventSystem", "StandaloneInputModule", "Camera", and the backend's "AudioSource".
// Enumerations are read by name ("MiddleCenter", "Sliced", "ScaleWithScreenSize" ...) or by
// number. Safe to call more than once.
//
// Fields (all optional):
//   Canvas:        renderMode, sortingOrder, overrideSorting, pixelPerfect, planeDistance,
//                  referencePixelsPerUnit, worldCamera {"ref": path}
//   CanvasScaler:  uiScaleMode, referenceResolution [w, h], screenMatchMode,
//                  matchWidthOrHeight, scaleFactor, referencePixelsPerUnit
//   CanvasGroup:   alpha, interactable, blocksRaycasts, ignoreParentGroups
//   GraphicRaycaster: ignoreReversedGraphics, blockingObjects
//   Image:         color, raycastTarget, sprite {"asset": path}, overrideSprite, type,
//                  preserveAspect, fillCenter, fillMethod, fillOrigin, fillAmount,
//                  pixelsPerUnitMultiplier, setNativeSize (bool)
//   Text:          color, raycastTarget, text, font (name), fontSize, fontStyle, alignment,
//                  lineSpacing, horizontalOverflow, verticalOverflow, resizeTextForBestFit,
//                  resizeTextMinSize, resizeTextMaxSize
//   Button:        interactable, transition, targetGraphic {"ref": path}, colors {normalColor,
//                  highlightedColor, pressedColor, selectedColor, disabledColor,
//                  colorMultiplier, fadeDuration}
//   EventSystem:   pixelDragThreshold
//   AudioSource:   clip {"asset": path}, volume, loop, mute, playOnAwake
//   Camera:        orthographic, orthographicSize, depth, nearClipPlane, farClipPlane,
//                  cullingMask, backgroundColor
namespace engine {

void RegisterUIComponents();

}  // namespace engine
