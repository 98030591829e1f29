// The trigger-pair merge on its own: which pairs are kept and which events it asks for, in the
// order they are delivered. Pairs are written "ida-idb", with "*" once their enter was delivered.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/physics/trigger_pairs.h"

namespace lintas::detail {
namespace {

std::vector<TriggerPair> pairs(const std::string& text) {
    std::vector<TriggerPair> list;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        TriggerPair p;
        std::size_t dash = word.find('-');
        p.ida = std::stoull(word.substr(0, dash));
        p.idb = std::stoull(word.substr(dash + 1));
        p.entered = word.back() == '*';
        p.ha.index = static_cast<std::uint32_t>(list.size() + 1);  // tells which list a pair came from
        list.push_back(p);
    }
    return list;
}

std::string name(const TriggerPair& p) {
    return std::to_string(p.ida) + "-" + std::to_string(p.idb) + (p.entered ? "*" : "");
}

std::string text(const std::vector<TriggerPair>& list) {
    std::string s;
    for (const TriggerPair& p : list) s += (s.empty() ? "" : " ") + name(p);
    return s;
}

std::string text(const std::vector<TriggerEvent>& events) {
    static const char* kinds[] = {"leave", "enter", "stay"};
    std::string s;
    for (const TriggerEvent& e : events)
        s += (s.empty() ? "" : ", ") + std::string(kinds[static_cast<int>(e.kind)]) + " " + name(e.pair);
    return s;
}

TEST(TriggerPairMerge, KeepsTouchingPairsAndAsksForLeavesThenEntersThenStays) {
    struct Case {
        const char* kept;
        const char* touching;
        const char* pairs;
        const char* events;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"", "1-2 3-4", "1-2 3-4", "enter 1-2, enter 3-4"},
        {"1-2* 3-4", "", "", "leave 1-2*"},  // a pair never entered ends without a leave
        {"1-2* 1-3 2-5* 3-4", "0-9 1-3 2-5 4-6", "0-9 1-3 2-5* 4-6",
         "leave 1-2*, enter 0-9, enter 1-3, enter 4-6, stay 2-5*"},
        {"2-5* 2-7*", "2-5 2-7", "2-5* 2-7*", "stay 2-5*, stay 2-7*"},
        // Ordered by the first id, then the second.
        {"1-9* 2-3*", "1-4 2-6", "1-4 2-6", "leave 1-9*, leave 2-3*, enter 1-4, enter 2-6"},
    };
    for (const Case& c : cases) {
        TriggerMerge merge = mergeTriggerPairs(pairs(c.kept), pairs(c.touching));
        EXPECT_EQ(text(merge.pairs), c.pairs) << c.kept << " | " << c.touching;
        EXPECT_EQ(text(merge.events), c.events) << c.kept << " | " << c.touching;
    }
}

TEST(TriggerPairMerge, AStayingPairIsTheKeptOneWithItsColliders) {
    std::vector<TriggerPair> kept = pairs("1-2 4-5*");
    kept[1].ha.index = 77;
    std::vector<TriggerPair> touching = pairs("4-5");
    TriggerMerge merge = mergeTriggerPairs(kept, touching);
    ASSERT_EQ(merge.pairs.size(), 1u);
    EXPECT_EQ(merge.pairs[0].ha.index, 77u);
    ASSERT_EQ(merge.events.size(), 1u);
    EXPECT_EQ(merge.events[0].pair.ha.index, 77u);
}

}  // namespace
}  // namespace lintas::detail
