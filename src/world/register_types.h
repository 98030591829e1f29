#pragma once
// The world library's types, by name, for scene files, bindings and the console. A new type that
// scenes or the console name goes into registerTypes(); registerLinkedTypes() calls it.

namespace lintas::world {

void registerTypes();

}  // namespace lintas::world
