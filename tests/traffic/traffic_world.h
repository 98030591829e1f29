#pragma once
// A small driving world for the traffic tests: flat ground, a straight two-lane road running north,
// a pool of fixture cars labelled "Car1", and the player's vehicle as a plain tagged object.

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "pooling/recycler_manager.h"
#include "support/engine_fixture.h"
#include "traffic/car_ai_controller.h"
#include "traffic/move_path.h"
#include "traffic/traffic_manager.h"

namespace lintas::testing {

class TrafficWorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject* ground = object("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {3000, 1, 3000};
        player = object("Player");
        player->setTag("Player");
    }

    // A pool of `maxItems` copies of traffic_test/`templateName` under each label.
    Nalmo::RecyclerManager* pools(std::vector<std::string> labels, int maxItems,
                                  const std::string& templateName = "car_mid") {
        SceneObject* o = object("Pools");
        o->setActive(false);
        auto* m = o->addComponent<Nalmo::RecyclerManager>();
        for (const std::string& label : labels) {
            Nalmo::RecycleBin bin;
            bin.label = label;
            bin.MaxItems = maxItems;
            bin.Template = engine->templateObject("traffic_test/" + templateName);
            m->Pools.push_back(bin);
        }
        o->setActive(true);
        return m;
    }

    // A road along the given points, its fields set before it is created as a scene file would.
    TrafficManager* road(const std::vector<Vec3>& at, int lanes, bool loop = false) {
        SceneObject* o = object("Road");
        o->setActive(false);
        auto* m = o->addComponent<TrafficManager>();
        m->numberOfWays = lanes;
        m->loopPath = loop;
        for (std::size_t i = 0; i < at.size(); ++i) {
            SceneObject* p = object("P" + std::to_string(i), o);
            p->transform().setPosition(at[i]);
            m->pathPoint.emplace_back(p);
        }
        o->setActive(true);
        m->setEnabled(false);  // the tests spawn by hand
        return m;
    }

    // Points every `step` along a straight line northward from `from`.
    static std::vector<Vec3> northward(Vec3 from, int count, float step) {
        std::vector<Vec3> v;
        for (int i = 0; i < count; ++i) v.push_back(from + Vec3(0, 0, step * static_cast<float>(i)));
        return v;
    }

    // A pooled car on lane w of `road` at column j, set up the way the spawner does it.
    CarAIController* spawnOn(TrafficManager* onRoad, int w, int j, bool forward, float speed,
                             const std::string& label = "Car1") {
        Vec3 at = onRoad->getNextPoint(w, j);
        SceneObject* car = Nalmo::RecyclerManager::Spawn(label, at, Quat(1, 0, 0, 0));
        if (!car) return nullptr;
        auto* cursor = car->addComponent<MovePath>();
        auto* ai = car->addComponent<CarAIController>();
        ai->setMOVE_SPEED(speed);
        cursor->trafficManager = onRoad;
        cursor->InitStartPosition(w, j, onRoad->loopPath, forward);
        car->transform().lookAt(onRoad->getNextPoint(w, forward ? j + 1 : j - 1));
        if (auto* body = car->getComponent<Rigidbody>()) body->teleport(at, car->transform().rotation());
        return ai;
    }

    // A red signal's volume across the road at z, tag "LampuMerah".
    SceneObject* redSignal(float z, float width = 20) {
        SceneObject* o = object("Merah");
        o->setTag("LampuMerah");
        o->transform().setPosition({0, 2, z});
        auto* box = o->addComponent<BoxCollider>();
        box->size = {width, 4, 1};
        box->isTrigger = true;
        return o;
    }

    SceneObject* player = nullptr;
};

}  // namespace lintas::testing
