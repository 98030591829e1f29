#pragma once
// A headless engine for one test: fixed 1/60 s frames, an in-memory store, the test fixtures folder
// as a content root beside content/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/scene/engine.h"
#include "platform/store/store.h"

namespace lintas::testing {

inline std::string fixturesDir() {
    const char* dir = std::getenv("LINTAS_FIXTURES");
    return dir ? dir : "tests/fixtures";
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Store::instance().openInMemory();
        EngineConfig config;
        config.contentRoots = {fixturesDir(), LINTAS_CONTENT_DIR};
        engine = std::make_unique<Engine>(config);
    }
    void TearDown() override { engine.reset(); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    void seconds(double s) {
        double end = engine->time() + s;
        while (engine->time() + 1e-9 < end) engine->frame(dt);
    }
    SceneObject* object(const std::string& name, SceneObject* parent = nullptr) {
        return engine->createObject(name, parent);
    }

    double dt = 1.0 / 60.0;
    std::unique_ptr<Engine> engine;
};

}  // namespace lintas::testing
