// The same seed and frame time give the same game: a minute of the traffic_town fixture, run twice
// from scratch, leaves every transform and every stored value as it was the first time. A hash is
// taken every second of game time, so a failure names the second the runs part.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

struct Hash {
    std::uint64_t value = 14695981039346656037ull;  // FNV-1a

    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        bytes("", 1);
    }
    void number(float f) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
        bytes(&bits, sizeof bits);
    }
    void vec(Vec3 v) {
        number(v.x);
        number(v.y);
        number(v.z);
    }
};

void hashObject(const SceneObject& o, Hash& h) {
    h.text(o.name());
    h.bytes(o.activeSelf() ? "1" : "0", 1);
    const Transform& t = o.transform();
    h.vec(t.localPosition());
    Quat q = t.localRotation();
    h.number(q.w);
    h.number(q.x);
    h.number(q.y);
    h.number(q.z);
    h.vec(t.localScale());
    for (const auto& child : o.children()) hashObject(*child, h);
    h.text("/");
}

std::uint64_t gameHash(const Engine& engine) {
    Hash h;
    for (const Scene* scene : engine.loadedScenes()) {
        h.text(scene->name());
        for (const auto& root : scene->roots()) hashObject(*root, h);
    }
    const Store& store = Store::instance();
    for (const std::string& key : store.keys()) {
        h.text(key);
        switch (*store.kind(key)) {
            case StoreKind::Int: {
                int v = store.getInt(key);
                h.bytes(&v, sizeof v);
                break;
            }
            case StoreKind::Float: h.number(store.getFloat(key)); break;
            case StoreKind::String: h.text(store.getString(key)); break;
        }
    }
    return h.value;
}

// One hash per second of game time, from a fresh store and engine.
std::vector<std::uint64_t> runTrafficTown(std::uint32_t seed, double dt, int seconds) {
    Store::instance().openInMemory();
    EngineConfig config;
    config.seed = seed;
    config.contentRoots = {testing::fixturesDir(), LINTAS_CONTENT_DIR};
    auto engine = std::make_unique<Engine>(config);
    engine->loadScene("traffic_town");
    std::vector<std::uint64_t> hashes;
    for (int second = 1; second <= seconds; ++second) {
        while (engine->time() + 1e-9 < second) engine->frame(dt);
        hashes.push_back(gameHash(*engine));
    }
    return hashes;
}

TEST(Determinism, AMinuteOfTrafficTownRunsTheSameTwice) {
    const double dt = 1.0 / 60.0;
    std::vector<std::uint64_t> first = runTrafficTown(7, dt, 60);
    std::vector<std::uint64_t> second = runTrafficTown(7, dt, 60);
    EXPECT_NE(first.front(), first.back()) << "the hash does not see the traffic move";
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "the runs part in second " << i + 1;
}

}  // namespace
}  // namespace lintas
