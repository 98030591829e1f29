#pragma once
// The traffic library's types, by name, for scene files, bindings and the console. A new type that
// scenes or the console name goes into registerTypes(); registerLinkedTypes() calls it.

namespace lintas::traffic {

void registerTypes();

}  // namespace lintas::traffic
