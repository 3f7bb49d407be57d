/*
 * Adds up an angle over time and applies it to the rotation saved in Awake, so rounding errors do
 * not build up in the orientation.
 */
#include "puzzle/Rotate.h"

#include "engine/resources/FieldReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Awake() {
    startRotation = transform()->localRotation();
}

void Rotate::Update() {
    yAngle += engine::Time::deltaTime() * 100;
    transform()->SetLocalRotation(startRotation * engine::Quaternion::Euler(0, yAngle, 0));
}

void Rotate::Deserialize(engine::FieldReader& r) {
    (void)r;
}
