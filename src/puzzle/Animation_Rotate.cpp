/*
 * Adds a small turn to the object's local rotation in each Update, scaled by the frame time.
 */
#include "puzzle/Animation_Rotate.h"

#include "engine/resources/FieldReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Animation_Rotate::Update() {
    // At speed 20, a frame of 0.05 s turns by -1 degree.
    const engine::Quaternion step =
        engine::Quaternion::AngleAxis(-RotateSpeed * engine::Time::deltaTime(), RotateAxis);
    transform()->SetLocalRotation(transform()->localRotation() * step);
}

void Animation_Rotate::Deserialize(engine::FieldReader& r) {
    r.ReadOptional("RotateAxis", RotateAxis);
    r.ReadOptional("RotateSpeed", RotateSpeed);
}
