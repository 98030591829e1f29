// A headless drive: the bus template on a flat road, its inputs set by a script, its speed, revs
// and gear written to the log once a second.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "platform/log/log.h"
#include "platform/physics/vehicle_physics.h"
#include "platform/script/script_console.h"
#include "support/engine_fixture.h"

namespace lintas {

// Logs the vehicle on its object: "vehicle: 12.3 km/h, 1830 rpm, gear 2".
class VehicleDriveLog : public Component {
public:
    float every = 1;  // seconds between lines

    void onFrame() override {
        waited_ += Time::delta();
        if (waited_ + 1e-4f < every) return;
        waited_ = 0;
        VehiclePhysics* v = object().getComponent<VehiclePhysics>();
        if (!v) return;
        char line[96];
        std::snprintf(line, sizeof line, "vehicle: %.1f km/h, %.0f rpm, gear %d", v->speed() * 3.6f, v->engineRpm(), v->gear());
        log::info(line);
    }
    static void describe(Describe<VehicleDriveLog>& d) { d.field("every", &VehicleDriveLog::every); }

private:
    float waited_ = 0;
};
namespace {

struct Sample {
    float kmh, rpm;
    int gear;
};

class VehicleDriveLogTest : public testing::EngineTest {
protected:
    void SetUp() override {
        registerType<VehicleDriveLog>();
        EngineTest::SetUp();
    }
};

TEST_F(VehicleDriveLogTest, ABusDrivenByAScriptSpeedsUpThroughItsGearsAndStops) {
    dt = 0.02;
    LogCapture log;
    std::ostringstream out;
    ScriptConsole console(*engine, [&] { engine->frame(dt); }, out);
    const char* script = R"(
        load vehicle_flat_road
        scene vehicle_flat_road
        set name:Bus VehiclePhysics throttleInput 1
        seconds 30
        log expect "gear 4"
        set name:Bus VehiclePhysics throttleInput 0
        set name:Bus VehiclePhysics brakeInput 1
        seconds 12
        log expect "vehicle: 0.0 km/h"
    )";
    ASSERT_TRUE(console.runText(script, "drive")) << console.failure() << "\n" << out.str();

    std::vector<Sample> drive;
    for (const LogLine& l : log.lines()) {
        Sample s{};
        if (std::sscanf(l.text.c_str(), "vehicle: %f km/h, %f rpm, gear %d", &s.kmh, &s.rpm, &s.gear) != 3) continue;
        std::cout << l.text << "\n";
        drive.push_back(s);
    }
    ASSERT_GE(drive.size(), 40u);
    // Under throttle: the speed rises every second, the gears go up one by one, and the revs fall
    // back at each shift.
    int shifts = 0;
    for (std::size_t i = 1; i < 30; ++i) {
        EXPECT_GT(drive[i].kmh, drive[i - 1].kmh) << "second " << i;
        EXPECT_GE(drive[i].gear, drive[i - 1].gear);
        EXPECT_LE(drive[i].gear, drive[i - 1].gear + 1);
        if (drive[i].gear > drive[i - 1].gear) {
            ++shifts;
            EXPECT_LT(drive[i].rpm, drive[i - 1].rpm + 100) << "second " << i;
        }
    }
    EXPECT_GE(shifts, 3);
    EXPECT_GT(drive[29].kmh, 85);
    EXPECT_NEAR(drive.back().kmh, 0, 0.05f);
    EXPECT_EQ(drive.back().rpm, 600);  // standing at idle
}

}  // namespace
}  // namespace lintas
