#include "platform/log/log.h"

int main() {
    lintas::log::info("Lintas");
    return 0;
}
