# The network game commands over ENet on 127.0.0.1, inside the private network namespace that
# tests/network/PrivateNetwork.cpp makes for the test process (the tests skip without it).
file(GLOB _lan_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
drozzle_add_gtest(test_lan ${_lan_sources} ${CMAKE_CURRENT_LIST_DIR}/../network/PrivateNetwork.cpp)
