/*
 * Turns an object by composing a small step onto its current local rotation, so changes made
 * elsewhere are kept; at speed 120 a frame of 0.02 seconds adds 2.4 degrees.
 */
#include "puzzle/RotateSelf.h"

#include "engine/resources/FieldReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void RotateSelf::Update() {
    if (!gameObject()->activeInHierarchy())
        return;
    const engine::Quaternion step = engine::Quaternion::AngleAxis(speed * engine::Time::deltaTime(),
                                                                  engine::Vector3::forward());
    transform()->SetLocalRotation(transform()->localRotation() * step);
}

void RotateSelf::Deserialize(engine::FieldReader& r) {
    r.ReadOptional("speed", speed);
}
