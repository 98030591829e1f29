# Read by ctest after the discovered tests: the whole trip costs most, so a parallel run starts it
# first instead of ending on it alone.
set_tests_properties(Autopilot.DrivesTheBusFromCityOneToCityTwoThroughTrafficAndIsPaid PROPERTIES COST 2000)
