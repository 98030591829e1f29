#pragma once
// Shows the device's memory in megabytes on a label when it is created.

#include <cstdint>

#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

namespace lintas {

class MemoriManager : public Component {
public:
    std::int32_t deviceMem = 0;           // megabytes
    std::int32_t deviceMemNeeded = 2048;  // megabytes; nothing compares against it yet
    Ref<Text> memoriText;

    static void describe(Describe<MemoriManager>& d);
    void onCreated() override;
};

}  // namespace lintas
