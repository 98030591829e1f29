# Read by ctest after the discovered tests: the longest ones cost most, so a parallel run starts
# them first instead of ending on them alone.
set_tests_properties(TrafficTownTest.TwoMinutesOfTrafficAroundTheDrivingPlayer
                     Determinism.AMinuteOfTrafficTownRunsTheSameTwice PROPERTIES COST 1000)
