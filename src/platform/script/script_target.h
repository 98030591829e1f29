#pragma once
// What the OBJECT and COMPONENT words of a script line name, in the loaded scenes:
//   tag:TAG              the first active object so tagged
//   name:NAME            the first object so named in any loaded scene, active or not
//   SCENE:/Parent/Child  a path from a root object of a loaded scene
//   type:TYPE            the first active object that carries an enabled TYPE, in scene load
//                        order and then file order; type:TYPE#N the N-th of them, from 0
//   static               with a type as COMPONENT: that type's class-wide fields and operations
// COMPONENT is a type name; `Transform` reads the object's pose (position.x, localPosition.y,
// eulerAngles.z, localEulerAngles.y ..., read only). Every lookup that finds nothing throws a
// ScriptError saying what is missing.

#include <string_view>
#include <vector>

#include "platform/reflect/type_info.h"
#include "platform/script/script_words.h"

namespace lintas {

class Engine;

SceneObject& resolveObject(Engine& engine, const ScriptWord& object);

struct ScriptTarget {
    void* self = nullptr;            // the component or the transform; nullptr for static
    const TypeInfo* type = nullptr;
    bool isStatic = false;

    const FieldInfo& field(std::string_view name) const;
    const OperationInfo& operation(std::string_view name) const;
};
ScriptTarget resolveTarget(Engine& engine, const ScriptWord& object, const ScriptWord& component);

const TypeInfo& typeNamed(std::string_view name);  // a described type
// Active objects that carry an enabled component of the type, in scene load order, then file order.
std::vector<SceneObject*> objectsWithComponent(Engine& engine, const TypeInfo& type);

}  // namespace lintas
