// Copying fields between two described types by name: what a component hands to another that
// mirrors part of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reflect/describe.h"

namespace lintas {

struct Fitting {
    int lamps = 4;
    float reach = 12.5f;
    std::string name = "front";
    std::vector<Vec3> points{{1, 2, 3}};
    int onlyHere = 9;
    static void describe(Describe<Fitting>& d) {
        d.field("lamps", &Fitting::lamps).field("reach", &Fitting::reach).field("name", &Fitting::name);
        d.field("points", &Fitting::points).field("onlyHere", &Fitting::onlyHere);
    }
};

struct Mirror {
    int lamps = 0;
    double reach = -1;  // same name, another type: left alone
    std::string name;
    std::vector<Vec3> points;
    int onlyThere = 7;
    static void describe(Describe<Mirror>& d) {
        d.field("lamps", &Mirror::lamps).field("reach", &Mirror::reach).field("name", &Mirror::name);
        d.field("points", &Mirror::points).field("onlyThere", &Mirror::onlyThere);
    }
};

namespace {

TEST(CopySameFields, CopiesFieldsOfTheSameNameAndTypeAndLeavesTheRest) {
    Fitting from;
    Mirror to;
    copySameFields(typeOf<Fitting>(), &from, typeOf<Mirror>(), &to);
    EXPECT_EQ(to.lamps, 4);
    EXPECT_EQ(to.name, "front");
    ASSERT_EQ(to.points.size(), 1u);
    EXPECT_EQ(to.points[0].z, 3);
    EXPECT_EQ(to.reach, -1);
    EXPECT_EQ(to.onlyThere, 7);

    // The copy is a copy: changing the source afterwards leaves the mirror as it was.
    from.points.push_back({4, 5, 6});
    from.name = "rear";
    EXPECT_EQ(to.points.size(), 1u);
    EXPECT_EQ(to.name, "front");
}

}  // namespace
}  // namespace lintas
