# Every .cpp of this folder belongs to gv_core.
file(GLOB _gv_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(gv_core PRIVATE ${_gv_sources})
