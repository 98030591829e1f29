// Every test program starts here: the log kept in its capture only (a failing test prints what it
// needs), and the types of the libraries the program links known by name.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/reflect/type_info.h"

int main(int argc, char** argv) {
    lintas::log::setEcho(false);
    lintas::registerLinkedTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
